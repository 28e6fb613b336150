// The page server library measured: civetweb, a WebSocket that sends to every client.
#include <civetweb.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "common.h"
// Sends a timestamped message to every registered client from the main thread, pausing 1/rate
// second between rounds. civetweb's own threads run the callbacks, which add a connection to the
// table once it is ready and drop it when it closes. The mutex holds the table still during a
// round.
static struct mg_connection* clients[64]; static int n; static pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
static int on_connect(const struct mg_connection* c, void* u) { (void)c; (void)u; return 0; }
static void on_ready(struct mg_connection* c, void* u) { (void)u; pthread_mutex_lock(&m); clients[n++] = c; pthread_mutex_unlock(&m); }
static int on_data(struct mg_connection* c, int b, char* d, size_t l, void* u) { (void)c;(void)b;(void)d;(void)l;(void)u; return 1; }
// The last entry fills the gap: with 3 clients, closing the first moves the third into slot 0 and
// leaves n at 2.
static void on_close(const struct mg_connection* c, void* u) { (void)u; pthread_mutex_lock(&m); for (int i = 0; i < n; ++i) if (clients[i] == c) clients[i] = clients[--n]; pthread_mutex_unlock(&m); }
int main(int argc, char** argv) {
  int rate = atoi(argv[2]), size = atoi(argv[3]);
  const char* opts[] = {"listening_ports", argv[1], "num_threads", "64", NULL};
  mg_init_library(0);
  struct mg_context* ctx = mg_start(NULL, NULL, opts);
  if (!ctx) return 1;
  mg_set_websocket_handler(ctx, "/ws", on_connect, on_ready, on_data, on_close, NULL);
  char buf[65536]; long seq = 0;
  for (;;) {
    usleep(1000000 / rate);
    int len = make_msg(buf, size, seq++);
    pthread_mutex_lock(&m);
    for (int i = 0; i < n; ++i) mg_websocket_write(clients[i], MG_WEBSOCKET_OPCODE_TEXT, buf, len);
    pthread_mutex_unlock(&m);
  }
}
