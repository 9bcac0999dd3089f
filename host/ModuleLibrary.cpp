/*
 * Loads the billing-file module with dlopen and calls its exports through function pointers found
 * by name with dlsym. Each wrapper casts the export to its C signature, calls it and passes the
 * answer to exige, which turns a zero answer into ModuleAborted carrying the action's message.
 * DBSyncXE marks the session started before the call, so the destructor calls LibExit even when
 * connecting failed; LibExit clears the mark first, so the destructor never calls it a second
 * time. connectionTextFor builds the text DBSyncXE expects from a --db argument.
 */
#include "ModuleLibrary.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdint>
#include <dlfcn.h>

namespace host {

QString ModuleLibrary::defaultPath() {
    const QByteArray env = qgetenv("COBRANCA_LIBRARY");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // With no application object there is no applicationDirPath, so the folder of the running
    // executable is taken from /proc/self/exe instead.
    const QDir exeDir(QCoreApplication::instance()
                          ? QCoreApplication::applicationDirPath()
                          : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    const QString name = QStringLiteral(COBRANCA_DEFAULT_LIBRARY);
    // The installed library folder is tried before ../lib, both relative to the executable's
    // folder; the first file that exists wins.
    for (const QString &folder : {QStringLiteral(COBRANCA_INSTALLED_LIBRARY_DIR), QStringLiteral("../lib")}) {
        const QString path = exeDir.filePath(folder + u'/' + name);
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    }
    return name; // the system's library path
}

ModuleLibrary::ModuleLibrary(const QString &path) {
    // RTLD_NOW resolves every symbol at load, so a module with an unresolved dependency fails here
    // rather than at its first call; RTLD_LOCAL keeps its symbols from resolving later libraries.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw platform::Error(QStringLiteral("Não foi possível carregar o módulo %1: %2")
                                  .arg(path, QString::fromLocal8Bit(dlerror())));
}

ModuleLibrary::~ModuleLibrary() {
    // An exception leaving a destructor would end the program, so a failing LibExit is swallowed
    // and the library is still closed.
    try {
        if (synced_) LibExit();
    } catch (...) {
    }
    if (handle_) dlclose(handle_);
}

void *ModuleLibrary::symbol(const char *name) const {
    void *s = dlsym(handle_, name);
    if (!s) throw platform::Error(QStringLiteral("O módulo não exporta %1").arg(QString::fromLatin1(name)));
    return s;
}

namespace {
void exige(int32_t resultado, const QString &acao) {
    // The exports answer nonzero on success; zero means the module stopped the action itself.
    if (!resultado) throw ModuleAborted(acao);
}
} // namespace

bool ModuleLibrary::hasExport(const QString &name) const {
    // Unlike symbol, a missing export gives false instead of raising.
    return dlsym(handle_, name.toLatin1().constData()) != nullptr;
}

void ModuleLibrary::DBSyncXE(const QString &connectionText) {
    using Fn = int32_t (*)(int32_t, int32_t, const char *);
    const QByteArray text = connectionText.toUtf8();
    synced_ = true; // the module holds objects from here on, whatever the outcome
    exige(reinterpret_cast<Fn>(symbol("DBSyncXE"))(0, 0, text.constData()),
          QStringLiteral("O módulo não conectou ao banco de dados."));
}

void ModuleLibrary::SetEmpresa(double empresa) {
    using Fn = int32_t (*)(double);
    exige(reinterpret_cast<Fn>(symbol("SetEmpresa"))(empresa),
          QStringLiteral("O módulo não mudou a empresa da sessão."));
}

void ModuleLibrary::LibExit() {
    using Fn = int32_t (*)();
    synced_ = false;
    exige(reinterpret_cast<Fn>(symbol("LibExit"))(), QStringLiteral("O módulo não terminou a sessão."));
}

void ModuleLibrary::Ex_F_ArquivoRetorno(bool modal) {
    using Fn = int32_t (*)(int32_t, int32_t);
    // The first argument is always 0; the second is 1 for a modal screen and 0 otherwise.
    exige(reinterpret_cast<Fn>(symbol("Ex_F_ArquivoRetorno"))(0, modal ? 1 : 0),
          QStringLiteral("O módulo não abriu a tela de retornos."));
}

void ModuleLibrary::gerarRemessa(const QString &exportName, cobranca::TF_ArquivoRemessaDetalhe &form) {
    // Only exports with the generator prefix are accepted, since every one is called with the
    // generator signature below.
    if (!exportName.startsWith(QStringLiteral("ex_gera_remessa_cobranca_")))
        throw platform::Error(QStringLiteral("%1 não é um gerador de remessa.").arg(exportName));
    const auto generator =
        reinterpret_cast<cobranca::GeradorRemessa>(symbol(exportName.toLatin1().constData()));
    // The generator receives the address of a pointer to the form, not the form's address itself.
    cobranca::TF_ArquivoRemessaDetalhe *variable = &form;
    exige(generator(&variable), QStringLiteral("Remessa interrompida pelo gerador; arquivo não gravado."));
}

QString connectionTextFor(const QString &db, double company) {
    QString text;
    // A "pg:" argument hands the rest over unchanged as the server name; anything else is a SQLite
    // folder made absolute against the current directory.
    if (db.startsWith(QStringLiteral("pg:")))
        text = QStringLiteral("DRIVER NAME=PG\r\nSERVER NAME=") + db.mid(3);
    else
        text = QStringLiteral("DRIVER NAME=SQLite\r\nSERVER NAME=") + QDir(db).absolutePath();
    // Lines are separated by CR LF and the company is written as a whole number: 12.0 gives
    // "DEFAULT COMPANY=12".
    text += QStringLiteral("\r\nUSER NAME=ORBIS\r\nDEFAULT COMPANY=") + QString::number(qint64(company));
    return text;
}

} // namespace host
