/* Runs a program and writes its figures to a file: wall seconds, user and
 * system CPU seconds and peak resident kilobytes, in microseconds where the
 * kernel gives them. The benchmark table starts its measured programs
 * through this small process: one started straight from the large table
 * program would carry the table program's peak memory into its own (the
 * kernel keeps the larger of the two across the exec).
 * See --help. A C program: it links nothing of the system. */
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec * 1e-6; }

static const char kName[] = "plotra_bench_launch";

/* Prints text to the standard output; 0, or 1 when it could not be written. */
static int printAndEnd(const char* text) {
  fputs(text, stdout);
  if (fflush(stdout) == 0 && !ferror(stdout)) return 0;
  fprintf(stderr, "%s: cannot write the standard output\n", kName);
  return 1;
}

int main(int argc, char** argv) {
  /* The options are the first argument's; what follows PROGRAM is its own. */
  if (argc >= 2 && strcmp(argv[1], "--help") == 0)
    return printAndEnd("Usage: plotra_bench_launch FIGURES-FILE PROGRAM [ARG...]\n"
                       "\n"
                       "Runs PROGRAM with its ARGs and writes its figures to FIGURES-FILE: wall\n"
                       "seconds, user and system CPU seconds and peak resident kilobytes. The\n"
                       "benchmark table starts the programs it measures through it.\n"
                       "\n"
                       "Options:\n"
                       "  --help     prints this text and ends\n"
                       "  --version  prints the program's version and ends\n"
                       "\n"
                       "The exit code is PROGRAM's, 127 when it could not be started or the\n"
                       "figures not written, and 2 for a wrong command line.\n");
  if (argc >= 2 && strcmp(argv[1], "--version") == 0)
    return printAndEnd("plotra_bench_launch " PLOTRA_VERSION_TEXT "\n");
  if (argc >= 2 && argv[1][0] == '-' && argv[1][1] != '\0') {
    fprintf(stderr, "%s: unknown option %s (see %s --help)\n", kName, argv[1], kName);
    return 2;
  }
  if (argc < 3) {
    fprintf(stderr, "%s: needs FIGURES-FILE and PROGRAM (see %s --help)\n", kName, kName);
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
