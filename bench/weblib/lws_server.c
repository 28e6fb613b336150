// The page server library measured: libwebsockets, the same WebSocket as civet_server.c.
#include <libwebsockets.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "common.h"
// A producer thread writes timestamped messages into a ring, and the main thread runs the
// libwebsockets loop that sends them. head counts the messages made; each connection keeps in next
// the number of the one it sends next. The producer touches no socket: it wakes the loop, which
// asks for a writable callback on every connection, and that callback sends.
#define RING 256
static char ring[RING][LWS_PRE + 65536]; static int lens[RING]; static long head; static pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
static struct lws_context* context; static int rate, size;
struct pss { long next; };
static int cb(struct lws* wsi, enum lws_callback_reasons reason, void* user, void* in, size_t len) {
  struct pss* p = user; (void)in; (void)len;
  switch (reason) {
  case LWS_CALLBACK_ESTABLISHED: pthread_mutex_lock(&m); p->next = head; pthread_mutex_unlock(&m); break;
  case LWS_CALLBACK_EVENT_WAIT_CANCELLED: lws_callback_on_writable_all_protocol(context, &lws_get_protocol(wsi)[0]); break;
  case LWS_CALLBACK_SERVER_WRITEABLE: {
    pthread_mutex_lock(&m);
    if (p->next < head) {
      // A client too far behind skips ahead: with head 1000 and next 500, next becomes 745.
      // Message 744 is left out because it shares its slot with message 1000, which the producer
      // writes next.
      if (head - p->next >= RING) p->next = head - RING + 1;
      int i = p->next % RING; p->next++;
      int more = p->next < head;
      pthread_mutex_unlock(&m);
      lws_write(wsi, (unsigned char*)ring[i] + LWS_PRE, lens[i], LWS_WRITE_TEXT);
      // Each writable callback sends one message, so a client with more waiting must ask again.
      if (more) lws_callback_on_writable(wsi);
    } else pthread_mutex_unlock(&m);
    break; }
  default: return lws_callback_http_dummy(wsi, reason, user, in, len);
  }
  return 0;
}
static struct lws_protocols protocols[] = {{"ws", cb, sizeof(struct pss), 65536, 0, NULL, 0}, {NULL, NULL, 0, 0, 0, NULL, 0}};
static void* producer(void* u) { (void)u; long seq = 0; for (;;) { usleep(1000000 / rate); pthread_mutex_lock(&m); int i = head % RING; lens[i] = make_msg(ring[i] + LWS_PRE, size, seq++); head++; pthread_mutex_unlock(&m); lws_cancel_service(context); } return NULL; }
int main(int argc, char** argv) {
  (void)argc; rate = atoi(argv[2]); size = atoi(argv[3]);
  lws_set_log_level(LLL_ERR, NULL);
  struct lws_context_creation_info info; memset(&info, 0, sizeof info);
  info.port = atoi(argv[1]); info.iface = "127.0.0.1"; info.protocols = protocols;
  context = lws_create_context(&info); if (!context) return 1;
  pthread_t t; pthread_create(&t, NULL, producer, NULL);
  for (;;) lws_service(context, 0);
}
