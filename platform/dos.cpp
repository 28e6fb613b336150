// The DOS services: files with DOS names and text mode, clock and date, disk
// space, speaker, printer, the command interpreter and the program's end.
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/cp866.h"

namespace dos {

// ---- Names -------------------------------------------------------------------

static bool sameignoringcase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Turns a DOS name into a host path. The name as written wins if it exists; otherwise its folder
// is searched for an entry that differs only in case. Only the last part is matched this way, so
// the folders before it must be spelt as on the host. When nothing matches, the converted name
// comes back, which lets a new file be created under it.
static std::string resolve(const char* name) {
    std::string path = cp866::toutf8(name);
    for (auto& c : path)
        if (c == '\\') c = '/';
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    std::string dir = ".", base = path;
    if (auto slash = path.rfind('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (sameignoringcase(e->d_name, base)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (found.empty()) return path;
    // A name given without a folder comes back without one too, not as "./name".
    return dir == "." && path.find('/') == std::string::npos ? found : dir + "/" + found;
}

const char* hostname(const char* name) {
    // The returned pointer is into this one string, so it holds only until the next call; a caller
    // that needs two paths must copy the first.
    static std::string last;
    last = resolve(name);
    return last.c_str();
}

// ---- Text-mode files ---------------------------------------------------------
// Reading: CR LF is one line end and Ctrl-Z ends the file, as DOS's text mode
// gave it. Writing: each LF goes out as CR LF.

namespace {
// A text file's contents, already converted, and how far they have been read. The stream made by
// fopencookie owns it, and textclose deletes it.
struct TextReader {
    std::vector<char> data;
    std::size_t pos = 0;
};

ssize_t textread(void* cookie, char* buf, size_t size) {
    auto* t = static_cast<TextReader*>(cookie);
    // n is cut to what is left, so pos never passes the end and the subtraction cannot wrap
    // around.
    size_t n = std::min(size, t->data.size() - t->pos);
    if (n == 0) return 0;  // an empty file has no data to copy from
    std::memcpy(buf, t->data.data() + t->pos, n);
    t->pos += n;
    return static_cast<ssize_t>(n);
}

int textclose(void* cookie) {
    delete static_cast<TextReader*>(cookie);
    return 0;
}

// Called by the outer stream with its buffered bytes; the cookie is the real file, open in binary.
// "a\nb" goes out as four bytes, yet 3 is returned, because the outer stream counts the bytes it
// handed over, not the added CR.
ssize_t textwrite(void* cookie, const char* buf, size_t size) {
    std::FILE* f = static_cast<std::FILE*>(cookie);
    for (size_t i = 0; i < size; ++i) {
        if (buf[i] == '\n' && std::fputc('\r', f) == EOF) return -1;
        if (std::fputc(buf[i], f) == EOF) return -1;
    }
    return static_cast<ssize_t>(size);
}

// Closing the outer stream first flushes it through textwrite and then comes here to close the
// real file, so the last text gets out before the close.
int textwriteclose(void* cookie) { return std::fclose(static_cast<std::FILE*>(cookie)); }
}  // namespace

static std::vector<std::FILE*> opened;  // in the order they were opened
// Entries before this index belong to the programs that started the running one; dos::fclose will
// not touch them.
static std::size_t own = 0;              // the first of them the running program opened

// A failed open passes through as null and is not listed, so the lists holds only open streams.
static std::FILE* remember(std::FILE* f) {
    if (f) opened.push_back(f);
    return f;
}

std::size_t openfiles() { return opened.size(); }

// Returns the former mark so that the caller can put it back when a nested program has ended.
std::size_t ownfilesfrom(std::size_t mark) {
    const std::size_t before = own;
    own = mark;
    return before;
}

// Closes from the newest back to the mark. With a mark of 2 and five files open, the last three
// are closed and the first two stay.
void closefilesfrom(std::size_t mark) {
    while (opened.size() > mark) {
        std::fclose(opened.back());
        opened.pop_back();
    }
}

static std::FILE* openfile(const char* name, const char* mode);

std::FILE* fopen(const char* name, const char* mode) { return remember(openfile(name, mode)); }

static std::FILE* openfile(const char* name, const char* mode) {
    std::string m = mode;
    {
        // A folder is no file: DOS would not open it.
        struct stat st;
        // On Linux a plain fopen for reading succeeds on a folder and only the reads fail, so the
        // check has to come before the open.
        if (::stat(resolve(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return nullptr;
        }
    }
    bool binary = m.find('b') != std::string::npos;
    bool update = m.find('+') != std::string::npos;
    std::string host = resolve(name);
    // Binary and update modes go straight to the C library with no change of line ends, so "r+" is
    // opened as "r+b". A "wbx" also passes here with its x, which makes the open fail when the
    // file exists.
    if (binary || update) {
        if (m.find('b') == std::string::npos) m += 'b';
        return std::fopen(host.c_str(), m.c_str());
    }
    if (m[0] == 'r') {
        std::FILE* f = std::fopen(host.c_str(), "rb");
        if (!f) return nullptr;
        // The whole file is converted into memory and closed before the first read, so the stream
        // does not see later changes on the disk.
        auto* t = new TextReader;
        int c, prev = -1;
        while ((c = std::fgetc(f)) != EOF) {
            if (c == 0x1A) break;
            // The CR was already stored when its LF arrives, so the LF overwrites it: "a\r\nb"
            // becomes "a\nb". A CR without an LF after it stays in the text. data cannot be empty
            // here, since prev was just stored.
            if (prev == '\r' && c == '\n') t->data.back() = '\n';
            else t->data.push_back(static_cast<char>(c));
            prev = c;
        }
        std::fclose(f);
        // There is no seek function, so these text streams can only be read forward from the
        // start.
        cookie_io_functions_t io{textread, nullptr, nullptr, textclose};
        std::FILE* r = fopencookie(t, "r", io);
        // Until fopencookie succeeds nothing else owns t; afterwards textclose frees it, so it
        // must not be deleted here as well.
        if (!r) delete t;
        return r;
    }
    std::FILE* f = std::fopen(host.c_str(), m[0] == 'a' ? "ab" : "wb");
    if (!f) return nullptr;
    // The real file is opened in binary and the CR is added only in textwrite; f belongs to the
    // outer stream once that exists.
    cookie_io_functions_t io{nullptr, textwrite, nullptr, textwriteclose};
    std::FILE* w = fopencookie(f, m[0] == 'a' ? "a" : "w", io);
    if (!w) std::fclose(f);
    return w;
}

int fclose(std::FILE* f) {
    // A file not among the program's own was closed already, when the program
    // that opened it ended: a record still holding it must not close it twice,
    // nor the file that took its place.
    for (auto it = opened.begin() + static_cast<std::ptrdiff_t>(std::min(own, opened.size())); it != opened.end(); ++it)
        if (*it == f) {
            // The entry leaves the list before the close, so closefilesfrom cannot close the same
            // stream again. The search compares pointers only and never looks into f, which may
            // name a stream long gone.
            opened.erase(it);
            return std::fclose(f);
        }
    return EOF;
}

char* fgets(char* buf, int n, std::FILE* f) { return std::fgets(buf, n, f); }

int access(const char* name, int mode) {
    std::string host = resolve(name);
    return ::access(host.c_str(), mode == 0 ? F_OK : mode == 2 ? W_OK : mode == 4 ? R_OK : F_OK) == 0 ? 0 : -1;
}

int remove(const char* name) {
    std::string host = resolve(name);
    // DOS's delete takes files only: a folder of that name stays.
    struct stat st;
    // std::remove would delete an empty folder too, so folders are turned away before it is
    // called.
    if (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -1;
    return std::remove(host.c_str()) == 0 ? 0 : -1;
}

int rename(const char* from, const char* to) {
    // The target is matched ignoring case as well: renaming to "Train.dat" where "train.dat"
    // exists replaces that file and keeps its spelling, where otherwise two files would stand side
    // by side.
    const std::string source = resolve(from), target = resolve(to);
    return std::rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
}

int commit(std::FILE* f) {
    if (std::fflush(f) != 0) return -1;
    return ::fsync(::fileno(f)) == 0 ? 0 : -1;
}

int mkdir(const char* name) {
    std::string host = resolve(name);
    if (::mkdir(host.c_str(), 0777) == 0) return 0;
    struct stat st;
    // errno is tested before stat is called, as stat may change it. A plain file of that name is
    // still a failure; only a folder counts as already made.
    return errno == EEXIST && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : -1;
}

int renamenew(const char* from, const char* to) {
    std::string a = resolve(from), b = resolve(to);
    // The kernel checks the name and renames in one step, so a file created meanwhile by another
    // process is not overwritten. Since b was matched ignoring case, a name that differs only in
    // case counts as taken.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors mean that the flag or the call is not supported; others, such as
    // EEXIST for a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the no-replace rename: a new link fails where the
    // name is taken, as the rename must.
    if (::link(a.c_str(), b.c_str()) != 0) return -1;
    ::unlink(a.c_str());
    return 0;
}

std::vector<std::string> listfiles(const char* folder) {
    std::vector<std::string> names;
    std::string host = resolve(folder);
    DIR* d = ::opendir(host.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        bool file = e->d_type == DT_REG;
        // Some file systems do not give the type with the entry, and then stat has to be asked.
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            file = ::stat((host + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (file) names.push_back(cp866::fromutf8(e->d_name));
    }
    ::closedir(d);
    // readdir gives no fixed order. The names are sorted after conversion, so the order is by
    // their code page 866 bytes.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Clock -------------------------------------------------------------------

static std::tm calendar(double* frac) {
    double s = backend::current().wallseconds();
    // floor rounds down before 1970 as well: -0.25 gives second -1 and a fraction of 0.75, where a
    // plain cast would give 0 and a negative fraction.
    double whole = std::floor(s);
    if (frac) *frac = s - whole;
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

uint64_t clockms() { return backend::current().clockms(); }

void gettime(time* t) {
    double frac;
    std::tm tm = calendar(&frac);
    t->ti_hour = static_cast<unsigned char>(tm.tm_hour);
    t->ti_min = static_cast<unsigned char>(tm.tm_min);
    t->ti_sec = static_cast<unsigned char>(tm.tm_sec);
    // The cast drops the rest, so 0.999 of a second gives 99 and not 100.
    t->ti_hund = static_cast<unsigned char>(frac * 100);
}

void getdate(date* d) {
    std::tm tm = calendar(nullptr);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to the usual numbers.
    d->da_year = tm.tm_year + 1900;
    d->da_mon = static_cast<char>(tm.tm_mon + 1);
    d->da_day = static_cast<char>(tm.tm_mday);
}

// Uses floor as calendar does, so this count and the time from gettime change at the same moment.
long seconds() { return static_cast<long>(std::floor(backend::current().wallseconds())); }

void delay(unsigned ms) { backend::current().pause(ms); }

// ---- Disk --------------------------------------------------------------------

int getdisk() { return 2; }  // drive C:

void getdfree(unsigned char, dfree* d) {
    int64_t kb = backend::current().freekb();
    if (kb < 0) {
        *d = dfree{0, 0, 0, 0xFFFF};
        return;
    }
    // The fields are 32 bits wide; without the cap a larger figure would wrap round to a small
    // one.
    if (kb > 0xFFFFFFFFLL) kb = 0xFFFFFFFFLL;
    // Clusters of two 512-byte sectors: one cluster is one KB.
    d->df_avail = static_cast<unsigned>(kb);
    d->df_total = static_cast<unsigned>(kb);
    // Free bytes are df_avail * df_sclus * df_bsec, so 1000 KB free reads as 1000 clusters of 2 *
    // 512 bytes.
    d->df_bsec = 512;
    d->df_sclus = 2;
}

// ---- Speaker and printer -----------------------------------------------------

void sound(unsigned hz) { backend::current().tone(hz); }
void nosound() { backend::current().tone(0); }

// The length comes from strlen, so a zero byte ends the output.
void printer(const char* bytes) { backend::current().print(bytes, std::strlen(bytes)); }

int printerf(const char* format, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    // At most 4095 bytes reach the printer, as vsnprintf cuts the text to fit buf.
    printer(buf);
    return n;
}

spool::Answer printjob(std::string_view document, const std::string& title) {
    return backend::current().printjob(document, title);
}

// ---- Command interpreter -----------------------------------------------------

int system(const char* commandline) {
    // A null command line is treated as an empty one and, like a line of spaces only, gives -1
    // without asking the backend.
    std::string line = commandline ? commandline : "";
    std::size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos) return -1;
    std::size_t e = line.find(' ', b);
    std::string program = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
    // The arguments start at the first character after the gap and stay one string, with later
    // spaces and case kept: "  Vodim.EXE  a B" gives the program "vodim" and the arguments "a B".
    std::string args = e == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', e) == std::string::npos ? line.size() : line.find_first_not_of(' ', e));
    for (auto& c : program) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The name is in lower case by now, so ".EXE" is found too. A name that is only ".exe" is
    // kept, as cutting it would leave nothing to run.
    if (program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0) program.resize(program.size() - 4);
    return backend::current().runprogram(program, args);
}

// ---- Ending ------------------------------------------------------------------

void exit(int code) { throw ProgramEnd(code); }

}  // namespace dos
