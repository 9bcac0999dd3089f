/* A host written in C: loads the module by file name and calls the session exports in the order
 * the ERP calls them. Arguments: library path, connection text ("\n" between lines). */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: c_host LIBRARY CONNECTION_TEXT\n");
        return 2;
    }
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    void (*dbSync)(int32_t, int32_t, const char *) =
        (void (*)(int32_t, int32_t, const char *))dlsym(lib, "DBSyncXE");
    void (*setEmpresa)(double) = (void (*)(double))dlsym(lib, "SetEmpresa");
    void (*libExit)(void) = (void (*)(void))dlsym(lib, "LibExit");
    if (!dbSync || !setEmpresa || !libExit) {
        fprintf(stderr, "missing export\n");
        return 1;
    }
    dbSync(0, 0, argv[2]);
    setEmpresa(2.0);
    libExit();
    dlclose(lib);
    puts("ok");
    return 0;
}
