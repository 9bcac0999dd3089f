#include "ModuleLibrary.h"

#include "platform/Codec.h"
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
    const QString exeDir = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir(exeDir).filePath(QStringLiteral("../lib/") + QStringLiteral(COBRANCA_DEFAULT_LIBRARY));
}

ModuleLibrary::ModuleLibrary(const QString &path) {
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw platform::Error(QStringLiteral("Não foi possível carregar o módulo %1: %2")
                                  .arg(path, QString::fromLocal8Bit(dlerror())));
}

ModuleLibrary::~ModuleLibrary() {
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
// An error leaving the module is copied into the host's own error before anything else runs: its
// code lives in the module, which may be unloaded before the error is shown.
template <typename Call> void callModule(Call call) {
    try {
        call();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        if (message == QLatin1String(platform::SilentAbort().what())) throw ModuleAborted();
        throw platform::Error(message);
    }
}
} // namespace

bool ModuleLibrary::hasExport(const QString &name) const {
    return dlsym(handle_, name.toLatin1().constData()) != nullptr;
}

void ModuleLibrary::DBSyncXE(const QString &connectionText) {
    using Fn = void (*)(int32_t, int32_t, const char *);
    const QByteArray text = platform::BankFileCodec(QStringLiteral("windows-1252")).encode(connectionText);
    synced_ = true; // the module holds objects from here on, whatever the outcome
    callModule([&] { reinterpret_cast<Fn>(symbol("DBSyncXE"))(0, 0, text.constData()); });
}

void ModuleLibrary::SetEmpresa(double empresa) {
    using Fn = void (*)(double);
    callModule([&] { reinterpret_cast<Fn>(symbol("SetEmpresa"))(empresa); });
}

void ModuleLibrary::LibExit() {
    using Fn = void (*)();
    synced_ = false;
    callModule([&] { reinterpret_cast<Fn>(symbol("LibExit"))(); });
}

void ModuleLibrary::gerarRemessa(const QString &exportName, cobranca::TF_ArquivoRemessaDetalhe &form) {
    if (!exportName.startsWith(QStringLiteral("ex_gera_remessa_cobranca_")))
        throw platform::Error(QStringLiteral("%1 não é um gerador de remessa.").arg(exportName));
    const auto generator =
        reinterpret_cast<cobranca::GeradorRemessa>(symbol(exportName.toLatin1().constData()));
    cobranca::TF_ArquivoRemessaDetalhe *variable = &form;
    callModule([&] { generator(&variable); });
}

QString connectionTextFor(const QString &db, double company) {
    QString text;
    if (db.startsWith(QStringLiteral("pg:")))
        text = QStringLiteral("DRIVER NAME=PG\r\nSERVER NAME=") + db.mid(3);
    else
        text = QStringLiteral("DRIVER NAME=SQLite\r\nSERVER NAME=") + QDir(db).absolutePath();
    text += QStringLiteral("\r\nUSER NAME=ORBIS\r\nDEFAULT COMPANY=") + QString::number(qint64(company));
    return text;
}

} // namespace host
