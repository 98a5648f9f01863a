/* Runs a program and writes its figures to a file: wall seconds, user and
 * system CPU seconds and peak resident kilobytes, in microseconds where the
 * kernel gives them. The benchmark table starts its measured programs
 * through this small process: one started straight from the large table
 * program would carry the table program's peak memory into its own (the
 * kernel keeps the larger of the two across the exec).
 *
 *   plotra_bench_launch FIGURES-FILE PROGRAM [ARG...]
 * Exits with the program's exit code, 127 when it could not be started. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec * 1e-6; }

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s FIGURES-FILE PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return 127;
  clock_gettime(CLOCK_MONOTONIC, &end);
  FILE* figures = fopen(argv[1], "w");
  if (figures == NULL) return 127;
  fprintf(figures, "%.6f %.6f %.6f %ld\n",
          (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9,
          seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_maxrss);
  fclose(figures);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
