#include "remittance/RecordWriter.h"

#include "platform/Errors.h"

#include <utility>

namespace remittance {

namespace {
thread_local GravacaoDeRegistros *gravacao = nullptr;
}

GravacaoDeRegistros::GravacaoDeRegistros() {
    if (gravacao)
        throw platform::Error(QStringLiteral("Registro: já há uma gravação de registros em curso."));
    gravacao = this;
}

GravacaoDeRegistros::~GravacaoDeRegistros() {
    gravacao = nullptr;
}

RecordWriter::RecordWriter(int expectedWidth) {
    record_.reserve(expectedWidth);
}

RecordWriter &RecordWriter::add(int position, int length, const QString &text) {
    const qsizetype next = record_.size() + 1;
    if (position > next)
        throw platform::Error(QStringLiteral("Registro: lacuna antes da posição %1 (esperada a posição %2)")
                                  .arg(position)
                                  .arg(next));
    if (position < next)
        throw platform::Error(
            QStringLiteral("Registro: a posição %1 sobrepõe o campo anterior (esperada a posição %2)")
                .arg(position)
                .arg(next));
    if (text.size() != length)
        throw platform::Error(
            QStringLiteral("Registro: o campo da posição %1 tem %2 caracteres em vez de %3 (\"%4\")")
                .arg(position)
                .arg(text.size())
                .arg(length)
                .arg(text));
    const qsizetype start = record_.size();
    record_.append(text);
    // A line break or NUL inside a name would split the record or end it early at the bank: no
    // control character reaches the file.
    QChar *c = record_.data() + start;
    for (QChar *end = record_.data() + record_.size(); c != end; ++c)
        if (c->unicode() < 0x20 || c->unicode() == 0x7F) *c = QChar(u' ');
    if (gravacao) campos_.push_back({position, length, text});
    return *this;
}

RecordWriter &RecordWriter::add(int position, int length, const QString &text, const char *nome,
                                TipoCampo tipo) {
    add(position, length, text);
    if (gravacao) {
        campos_.back().nome = nome;
        campos_.back().tipo = tipo;
    }
    return *this;
}

QString RecordWriter::finish(int width) {
    if (record_.size() != width)
        throw platform::Error(QStringLiteral("Registro: termina na posição %1 em vez da posição %2")
                                  .arg(record_.size())
                                  .arg(width));
    if (gravacao) gravacao->registros_.push_back({record_, std::exchange(campos_, {})});
    return std::exchange(record_, QString());
}

} // namespace remittance
