/*
 * Refuses, with a platform::Error that names the kind, any existing path that is not a regular
 * file, so the commands never start reading a folder, pipe, device or socket as a bank file.
 */
#include "ArquivoComum.h"

#include "platform/Errors.h"

#include <QFile>
#include <sys/stat.h>

namespace host {

void exigeArquivoComum(const QString &caminho) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes, and a path stat cannot read
    // returns quietly for the caller to handle.
    if (::stat(QFile::encodeName(caminho).constData(), &info) != 0 || S_ISREG(info.st_mode)) return;
    static const struct {
        mode_t tipo;
        const char *nome;
    } tipos[] = {{S_IFDIR, "uma pasta"},
                 {S_IFIFO, "um pipe (FIFO)"},
                 {S_IFCHR, "um dispositivo"},
                 {S_IFBLK, "um dispositivo"},
                 {S_IFSOCK, "um socket"}};
    const char *nome = "outro tipo de arquivo";
    for (const auto &t : tipos)
        if ((info.st_mode & S_IFMT) == t.tipo) nome = t.nome;
    throw platform::Error(
        QStringLiteral("%1 não é um arquivo comum: é %2.").arg(caminho, QString::fromUtf8(nome)));
}

} // namespace host
