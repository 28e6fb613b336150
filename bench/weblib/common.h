// The message both servers send: its send time first, then filler to its size.
#include <stdint.h>
#include <time.h>
static inline int64_t now_us(void) { struct timespec t; clock_gettime(CLOCK_REALTIME, &t); return (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000; }
/* A message like a station's state: the send time first, then filler to SIZE bytes. */
static inline int make_msg(char* buf, int size, long seq) {
  int n = snprintf(buf, size, "{\"t\":%lld,\"seq\":%ld,\"pad\":\"", (long long)now_us(), seq);
  while (n < size - 2) buf[n++] = 'x';
  buf[n++] = '"'; buf[n++] = '}'; return n;
}
