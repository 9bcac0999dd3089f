#pragma once
// Builds one fixed-width record of a bank file from its fields, in the order and at the positions
// of the layout's position table (1-based, inclusive). A field at the wrong place would shift every
// field after it and the bank would refuse the file, so any gap, overlap or misfit is refused here,
// naming the position, the first time the record is written.

#include <QString>
#include <vector>

namespace remittance {

// What a field holds, where the layout says it.
enum class TipoCampo {
    Livre,               // text, or not told
    Fixo,                // the layout's own text, the same in every file
    NossoNumeroBradesco, // 11 digits and the check digit of carteira (positions 23-24) + number
};

// One field as a writer wrote it.
struct CampoGravado {
    int posicao = 0, tamanho = 0;
    QString texto;
    const char *nome = nullptr; // nullptr: not named
    TipoCampo tipo = TipoCampo::Livre;
};

// Every record finished while it lives, with its fields in the order written: the layout exactly
// as the generator wrote it, which the file validator checks other files against. One at a time.
class GravacaoDeRegistros {
public:
    GravacaoDeRegistros();
    ~GravacaoDeRegistros();
    GravacaoDeRegistros(const GravacaoDeRegistros &) = delete;
    GravacaoDeRegistros &operator=(const GravacaoDeRegistros &) = delete;

    struct Registro {
        QString texto;
        std::vector<CampoGravado> campos;
    };
    const std::vector<Registro> &registros() const { return registros_; }

private:
    friend class RecordWriter;
    std::vector<Registro> registros_;
};

class RecordWriter {
public:
    explicit RecordWriter(int expectedWidth = 400);

    // Appends the field that starts at position and is length characters long; text must be exactly
    // that long and the field must start right after the previous one. Control characters (line
    // breaks, NUL, DEL) are written as blanks. Returns *this for chaining.
    RecordWriter &add(int position, int length, const QString &text);
    // The same, naming the field and what it holds for the file validator.
    RecordWriter &add(int position, int length, const QString &text, const char *nome, TipoCampo tipo);

    // The record text without line end; refuses a record whose width differs from width.
    QString finish(int width);
    // What has been built so far.
    const QString &text() const { return record_; }

private:
    QString record_;
    std::vector<CampoGravado> campos_;
};

} // namespace remittance
