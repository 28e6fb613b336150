// Making and checking the room's certificates with libcrypto (no `openssl`
// program needed): EC P-256 keys, SHA-256 signatures.
#include "classroom/certs.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <ctime>
#include <memory>

#include "classroom/setup.h"
#include "net/config.h"
#include "net/secret.h"

namespace classroom {

namespace {

// Sets up a small certificate authority for the room and a server certificate signed by it, and on
// later runs keeps whatever is still good. writecertificates reads the stored PEM files, tests
// them, and calls certify first for the authority and then for the server, since the second is
// signed with the first's key. A new authority therefore brings a new server certificate too.
// certificatenames reads back the names a certificate was made for. The OpenSSL objects are held
// by unique_ptr types that free them on every early return.
template <auto F>
struct Freer {
    template <typename T>
    void operator()(T* p) const { F(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO_free_all>>;

constexpr long kDay = 24 * 3600;
constexpr long kAuthorityDays = 3650;  // ten years
constexpr long kServerDays = 825;      // what browsers take for a server's certificate
constexpr long kRenewDays = 30;        // a certificate with less left is made anew

// Only numeric addresses pass, IPv4 or IPv6; the 16 bytes have room for either. certify and holds
// both rely on this, so a name is looked for under the same kind it was written as.
bool isaddress(const std::string& name) {
    unsigned char b[16];
    return inet_pton(AF_INET, name.c_str(), b) == 1 || inet_pton(AF_INET6, name.c_str(), b) == 1;
}

Key newkey() { return Key(EVP_EC_gen("P-256")); }

// A PEM file's first private key and its first certificate (either may be absent).
void readpem(const std::string& file, Key* key, Cert* cert) {
    const std::string text = net::readwhole(file);
    if (text.empty()) return;
    if (key) {
        // Key and certificate each get their own reader over the text, because reading uses it up.
        // The PEM readers skip blocks of another kind, so the order in the file does not matter.
        Bio b(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
        key->reset(PEM_read_bio_PrivateKey(b.get(), nullptr, nullptr, nullptr));
    }
    if (cert) {
        Bio b(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
        cert->reset(PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr));
    }
}

std::string pemof(EVP_PKEY* key, X509* cert) {
    Bio b(BIO_new(BIO_s_mem()));
    if (key && PEM_write_bio_PrivateKey(b.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) return "";
    if (cert && PEM_write_bio_X509(b.get(), cert) != 1) return "";
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied into the string before the BIO is freed.
    const long n = BIO_get_mem_data(b.get(), &data);
    return n > 0 ? std::string(data, static_cast<std::size_t>(n)) : "";
}

bool extend(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context lets values such as "hash" and "keyid" be worked out from the certificate and
    // its issuer, so the public key must be set before the first call.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!e) return false;
    const bool ok = X509_add_ext(cert, e, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not the adding worked.
    X509_EXTENSION_free(e);
    return ok;
}

// A certificate of the subject's key, signed by the issuer's key (itself when
// issuer is null), good for days from an hour ago.
Cert certify(EVP_PKEY* subjectkey, const std::string& commonname, X509* issuer, EVP_PKEY* issuerkey, long days,
             bool authority, const std::vector<std::string>& names) {
    Cert c(X509_new());
    // Versions count from 0: 2 means X.509 version 3, the one that allows extensions.
    if (!c || X509_set_version(c.get(), 2) != 1) return nullptr;
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return nullptr;
    serial[0] &= 0x7f;  // a positive number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialset = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(c.get()));
    BN_free(bn);
    if (!serialset) return nullptr;
    // The start lies an hour back so that a machine whose clock is a little slow does not find the
    // certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), days * kDay);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Lador classroom"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonname.c_str()),
                               -1, -1, 0);
    // The name is copied here, so for a self-signed certificate both of its entries must have been
    // added before.
    X509_set_issuer_name(c.get(), issuer ? X509_get_subject_name(issuer) : name);
    if (X509_set_pubkey(c.get(), subjectkey) != 1) return nullptr;
    X509* signer = issuer ? issuer : c.get();
    // The subject's identifier goes first: a self-signed certificate is its own issuer, and the
    // authority identifier is taken from the one just added.
    bool ok = extend(c.get(), signer, NID_subject_key_identifier, "hash") &&
              extend(c.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (authority) {
        // pathlen:0 lets the authority sign server certificates but no further authorities.
        ok = ok && extend(c.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
             extend(c.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        std::string alt;
        // Builds one list for the extension: the names lab and lab.local give
        // "DNS:lab,DNS:lab.local". Browsers match the host against this list, not against the
        // common name.
        for (const std::string& n : names) alt += (alt.empty() ? "" : ",") + std::string(isaddress(n) ? "IP:" : "DNS:") + n;
        ok = ok && extend(c.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             extend(c.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             extend(c.get(), signer, NID_ext_key_usage, "serverAuth") &&
             (alt.empty() || extend(c.get(), signer, NID_subject_alt_name, alt));
    }
    // Signing comes last because the signature covers every field and extension set above.
    if (!ok || X509_sign(c.get(), issuerkey, EVP_sha256()) <= 0) return nullptr;
    return c;
}

bool lasts(X509* c, long days) {
    time_t then = std::time(nullptr) + days * kDay;
    // X509_cmp_time gives 0 for a date it cannot read, which counts as not lasting. With 30 days
    // asked, a certificate made for 825 days is renewed from day 795 on.
    return X509_cmp_time(X509_get0_notAfter(c), &then) > 0;
}

bool holds(X509* c, const std::string& n) {
    // The checks give negative numbers on errors, so only 1 counts as a match. With wildcards off,
    // an entry such as *.lab does not stand for a machine in it.
    return isaddress(n) ? X509_check_ip_asc(c, n.c_str(), 0) == 1
                        : X509_check_host(c, n.c_str(), n.size(), X509_CHECK_FLAG_NO_WILDCARDS, nullptr) == 1;
}

}  // namespace

std::string writecertificates(const std::string& folder, const std::vector<std::string>& hostnames) {
    if (hostnames.empty()) return "the machine's certificate needs at least one name";
    const std::string cakeyfile = folder + "/" + kCaKey, cafile = folder + "/" + kCaCert,
                      serverfile = folder + "/" + kServerPem;
    Key cakey;
    Cert ca;
    readpem(cakeyfile, &cakey, nullptr);
    readpem(cafile, nullptr, &ca);
    // The stored authority is kept as long as it can be, because browsers that were given it would
    // not accept certificates from a new one. Key and certificate must belong together, and it
    // must be marked as an authority and have more than 30 days left.
    const bool caok = cakey && ca && X509_check_private_key(ca.get(), cakey.get()) == 1 &&
                      X509_check_ca(ca.get()) == 1 && lasts(ca.get(), kRenewDays);
    if (!caok) {
        char host[256] = "classroom";
        // One byte is held back so that a name cut to fit still ends in a zero.
        gethostname(host, sizeof host - 1);
        cakey = newkey();
        if (!cakey) return "cannot make a key for the room's certificate authority";
        // No issuer is given and its own key signs, which makes the certificate self-signed.
        ca = certify(cakey.get(), std::string("Lador classroom authority, ") + host, nullptr, cakey.get(),
                     kAuthorityDays, true, {});
        if (!ca) return "cannot make the room's certificate authority";
        // The private key is readable by its owner only; the certificate below is public and may
        // be read by others.
        if (!net::writeprivate(cakeyfile, pemof(cakey.get(), nullptr), 0600)) return "cannot write " + cakeyfile;
        if (!net::writeprivate(cafile, pemof(nullptr, ca.get()), 0644)) return "cannot write " + cafile;
    }

    Key key;
    Cert server;
    readpem(serverfile, &key, &server);
    // The signature is checked against the authority in use now, so after a new authority was made
    // the old server certificate fails here.
    bool serverok = key && server && X509_check_private_key(server.get(), key.get()) == 1 &&
                    X509_verify(server.get(), cakey.get()) == 1 && lasts(server.get(), kRenewDays);
    // Each asked name must be covered, so adding one host to the list brings a new certificate,
    // while leaving one out does not. When no certificate was read, serverok is false already and
    // holds is not called on null.
    for (const std::string& n : hostnames) serverok = serverok && holds(server.get(), n);
    if (serverok) return "";
    if (!key) key = newkey();  // a certificate made anew keeps the machine's key
    if (!key) return "cannot make the machine's key";
    // The first name becomes the common name, and all of them go into the alternative names.
    server = certify(key.get(), hostnames.front(), ca.get(), cakey.get(), kServerDays, false, hostnames);
    if (!server) return "cannot make the machine's certificate";
    if (!net::writeprivate(serverfile, pemof(key.get(), server.get()), 0600)) return "cannot write " + serverfile;
    return "";
}

std::vector<std::string> certificatenames(const std::string& pemfile) {
    Cert c;
    readpem(pemfile, nullptr, &c);
    std::vector<std::string> out;
    if (!c) return out;
    // Null when the certificate has no such extension; the loop then does not run and the freeing
    // below accepts null.
    auto* alt = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(c.get(), NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; alt && i < sk_GENERAL_NAME_num(alt); ++i) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(alt, i);
        if (g->type == GEN_DNS) {
            const ASN1_IA5STRING* s = g->d.dNSName;
            // The length is passed along because an ASN.1 string is measured by its length, not by
            // a closing zero.
            out.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                             static_cast<std::size_t>(ASN1_STRING_length(s)));
        } else if (g->type == GEN_IPADD) {
            const ASN1_OCTET_STRING* s = g->d.iPAddress;
            char text[INET6_ADDRSTRLEN] = {};
            // The address is stored as raw bytes, and only their number tells the family: 4 for
            // IPv4, otherwise it is read as IPv6.
            const int family = ASN1_STRING_length(s) == 4 ? AF_INET : AF_INET6;
            if (inet_ntop(family, ASN1_STRING_get0_data(s), text, sizeof text)) out.emplace_back(text);
        }
    }
    GENERAL_NAMES_free(alt);
    return out;
}

}  // namespace classroom
