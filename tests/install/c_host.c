/* A host written in C, built against the module's public header alone: it loads the module by
 * file name as the ERP does, drives every export down its error path (each must answer 0 and
 * return, never end the process), then, given a connection text, calls the session exports in
 * the ERP's order, which must answer 1.
 * Arguments: library path, connection text ("" for none), then the generator and importer
 * exports to try. Prints one line per call; exit status 0 when every answer was the expected one. */
#include <cobranca/cobranca.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

static void expect(const char *call, int32_t answer, int32_t expected) {
    printf("%s -> %d\n", call, (int)answer);
    fflush(stdout);
    if (answer != expected) {
        fprintf(stderr, "c_host: %s answered %d, expected %d\n", call, (int)answer, (int)expected);
        ++failures;
    }
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: c_host LIBRARY CONNECTION_TEXT [EXPORT...]\n");
        return 2;
    }
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    int32_t (*dbSync)(int32_t, int32_t, const char *) =
        (int32_t(*)(int32_t, int32_t, const char *))dlsym(lib, "DBSyncXE");
    int32_t (*setEmpresa)(double) = (int32_t(*)(double))dlsym(lib, "SetEmpresa");
    int32_t (*abreRetornos)(int32_t, int32_t) =
        (int32_t(*)(int32_t, int32_t))dlsym(lib, "Ex_F_ArquivoRetorno");
    int32_t (*libExit)(void) = (int32_t(*)(void))dlsym(lib, "LibExit");
    const char *(*versao)(void) = (const char *(*)(void))dlsym(lib, "cobranca_versao");
    if (!dbSync || !setEmpresa || !abreRetornos || !libExit || !versao) {
        fprintf(stderr, "missing export\n");
        return 1;
    }

    /* The library is the version the header describes. */
    char esperada[32];
    snprintf(esperada, sizeof esperada, "%d.%d.", COBRANCA_VERSION_MAJOR, COBRANCA_VERSION_MINOR);
    printf("cobranca_versao -> %s\n", versao());
    if (strncmp(versao(), esperada, strlen(esperada)) != 0) {
        fprintf(stderr, "c_host: library %s, header %d.%d\n", versao(), COBRANCA_VERSION_MAJOR,
                COBRANCA_VERSION_MINOR);
        ++failures;
    }

    /* The error paths: nothing connected, nothing to connect to, no screen object, no display. */
    expect("SetEmpresa before DBSyncXE", setEmpresa(2.0), 0);
    expect("DBSyncXE(NULL)", dbSync(0, 0, NULL), 0);
    expect("DBSyncXE(missing folder)", dbSync(0, 0, "SERVER NAME=/nonexistent/cobranca/erp"), 0);
    expect("DBSyncXE(unknown driver)", dbSync(0, 0, "DRIVER NAME=Oracle\nSERVER NAME=x"), 0);
    expect("Ex_F_ArquivoRetorno without display", abreRetornos(0, 1), 0);
    for (int i = 3; i < argc; ++i) {
        int32_t (*export_)(void **) = (int32_t(*)(void **))dlsym(lib, argv[i]);
        if (!export_) {
            fprintf(stderr, "c_host: no export %s\n", argv[i]);
            ++failures;
            continue;
        }
        void *none = NULL;
        char call[300];
        snprintf(call, sizeof call, "%s(NULL)", argv[i]);
        expect(call, export_(NULL), 0);
        snprintf(call, sizeof call, "%s(&NULL)", argv[i]);
        expect(call, export_(&none), 0);
    }
    expect("LibExit", libExit(), 1);

    if (strlen(argv[2]) > 0) {
        expect("DBSyncXE", dbSync(0, 0, argv[2]), 1);
        expect("SetEmpresa", setEmpresa(2.0), 1);
        expect("LibExit", libExit(), 1);
    }
    dlclose(lib);
    puts(failures == 0 ? "ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}
