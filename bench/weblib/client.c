// N WebSocket clients in one process; prints how late the messages came after S seconds.
#include <civetweb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <pthread.h>
#include "common.h"
// Opens k connections, records for some seconds how late each message came, then prints
// percentiles. civetweb's threads share the array through on_data, so the mutex guards it; main
// keeps the lock from the sort to the exit, so that no late message disturbs the figures.
static int64_t lat[2000000]; static long nl; static pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
static int on_data(struct mg_connection* c, int b, char* d, size_t l, void* u) { (void)c;(void)b;(void)u;(void)l;
  // Both ends run on one machine and read CLOCK_REALTIME, so the difference is the delay in
  // microseconds.
  long long t = 0; if (sscanf(d, "{\"t\":%lld", &t) == 1) { int64_t x = now_us() - t; pthread_mutex_lock(&m); if (nl < 2000000) lat[nl++] = x; pthread_mutex_unlock(&m);} return 1; }
static int cmp(const void* a, const void* b) { int64_t x = *(const int64_t*)a, y = *(const int64_t*)b; return x < y ? -1 : x > y; }
int main(int argc, char** argv) {
  int port = atoi(argv[1]), k = atoi(argv[2]), secs = atoi(argv[3]); char err[256];
  mg_init_library(0);
  for (int i = 0; i < k; ++i) if (!mg_connect_websocket_client("127.0.0.1", port, 0, err, sizeof err, "/ws", NULL, on_data, NULL, NULL)) { fprintf(stderr, "connect: %s\n", err); return 1; }
  sleep(secs);
  pthread_mutex_lock(&m); qsort(lat, nl, sizeof lat[0], cmp);
  printf("messages %ld p50 %.3f ms p95 %.3f ms p99 %.3f ms max %.3f ms\n", nl, lat[nl/2]/1000.0, lat[nl*95/100]/1000.0, lat[nl*99/100]/1000.0, lat[nl-1]/1000.0);
  return 0;
}
