/* Qualifiers stand between the star and the name, and a macro before a type. */
void *memcpy(void * restrict d, const void * restrict s, unsigned long n);
int * restrict gp;
EXPORT_VAR struct config settings;
struct buf { char * __restrict__ data; };
