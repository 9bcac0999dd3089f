#include "remittance/Validacao.h"

#include "erp/NossoNumero.h"
#include "platform/Codec.h"

#include <algorithm>

namespace remittance {

namespace {

bool digitos(const QString &text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString posicoes(int posicao, int tamanho) {
    return tamanho <= 1 ? QStringLiteral("posição %1").arg(posicao)
                        : QStringLiteral("posições %1-%2").arg(posicao).arg(posicao + tamanho - 1);
}

int larguraDoArquivo(const QString &primeiro) {
    if (primeiro.mid(3, 5) == u"00000") return 240;
    return primeiro.size() >= 440 ? 444 : 400;
}

class Verificacao {
public:
    std::vector<Problema> problemas;

    void problema(int registro, int posicao, int tamanho, const QString &campo, const QString &valor,
                  const QString &esperado) {
        problemas.push_back({registro, posicao, tamanho, campo, valor, esperado});
    }
    // A numeric field that should hold `esperado`.
    void numero(int registro, const QString &r, int posicao, int tamanho, const QString &campo,
                qint64 esperado) {
        const QString valor = r.mid(posicao - 1, tamanho);
        const QString texto = QStringLiteral("%1").arg(esperado, tamanho, 10, QChar(u'0'));
        if (valor != texto) problema(registro, posicao, tamanho, campo, valor, texto);
    }
};

void estrutura400(Verificacao &v, const QStringList &registros, int largura, bool numeracao) {
    for (int i = 0; i < registros.size(); ++i) {
        const QString &r = registros[i];
        const int n = i + 1;
        const QString tipo = r.left(1);
        if (i == 0 && tipo != u"0")
            v.problema(n, 1, 1, QStringLiteral("tipo de registro"), tipo, QStringLiteral("0 (header)"));
        if (i > 0 && i == registros.size() - 1 && tipo != u"9")
            v.problema(n, 1, 1, QStringLiteral("tipo de registro"), tipo, QStringLiteral("9 (trailer)"));
        if (i > 0 && i < registros.size() - 1 && (tipo == u"0" || tipo == u"9"))
            v.problema(n, 1, 1, QStringLiteral("tipo de registro"), tipo,
                       QStringLiteral("um detalhe entre o header e o trailer"));
        if (numeracao && r.size() == largura) // a record of another width is told once, by its width
            v.numero(n, r, largura - 5, 6, QStringLiteral("número sequencial"), n);
    }
}

void estrutura240(Verificacao &v, const QStringList &registros) {
    int loteInicio = -1, lotes = 0, noLote = 0;
    for (int i = 0; i < registros.size(); ++i) {
        const QString &r = registros[i];
        const int n = i + 1;
        const QString tipo = r.mid(7, 1);
        const auto tipoErrado = [&](const char *esperado) {
            v.problema(n, 8, 1, QStringLiteral("tipo de registro"), tipo, QString::fromUtf8(esperado));
        };
        if (i == 0) {
            if (tipo != u"0") tipoErrado("0 (header de arquivo)");
            continue;
        }
        if (i == registros.size() - 1) {
            if (tipo != u"9") {
                tipoErrado("9 (trailer de arquivo)");
                continue;
            }
            if (loteInicio >= 0) tipoErrado("5 (trailer do lote aberto)");
            v.numero(n, r, 18, 6, QStringLiteral("quantidade de lotes"), lotes);
            v.numero(n, r, 24, 6, QStringLiteral("quantidade de registros"), registros.size());
            continue;
        }
        if (tipo == u"1") {
            if (loteInicio >= 0) tipoErrado("5 (trailer do lote aberto)");
            loteInicio = i;
            noLote = 0;
            ++lotes;
        } else if (tipo == u"3") {
            if (loteInicio < 0) tipoErrado("1 (header de lote antes dos detalhes)");
            v.numero(n, r, 9, 5, QStringLiteral("número do registro no lote"), ++noLote);
        } else if (tipo == u"5") {
            if (loteInicio < 0) {
                tipoErrado("1 (header de lote antes do trailer de lote)");
            } else {
                v.numero(n, r, 18, 6, QStringLiteral("quantidade de registros do lote"), i - loteInicio + 1);
            }
            loteInicio = -1;
        } else {
            tipoErrado("1, 3 ou 5");
        }
        if (loteInicio >= 0 || tipo == u"5") {
            const QString lote = registros[loteInicio >= 0 ? loteInicio : i].mid(3, 4);
            if (r.mid(3, 4) != lote) v.problema(n, 4, 4, QStringLiteral("lote"), r.mid(3, 4), lote);
        }
    }
}

// Bradesco: 11 digits and the check digit of carteira (23-24) + number; a number the bank assigns
// (zeros), one written without its check digit (members that send the stored number as text) or a
// record without carteira is not checked.
void nossoNumeroBradesco(Verificacao &v, int n, const QString &r, const MapaDoLayout::Campo &c) {
    const QString valor = r.mid(c.posicao - 1, c.tamanho);
    const QString numero = valor.left(11), carteira = r.mid(22, 2);
    if (!digitos(numero) || numero.count(u'0') == numero.size() || valor.size() < 12 ||
        valor.at(11) == u' ' || !digitos(carteira) || carteira == u"00")
        return;
    const QString esperado = erp::pkg_remessa::NUMERO_TITULO_BRADESCO(carteira, numero);
    if (valor != esperado) v.problema(n, c.posicao, c.tamanho, c.nome, valor, esperado);
}

void campos(Verificacao &v, const QStringList &registros, const MapaDoLayout &mapa) {
    for (int i = 0; i < registros.size(); ++i) {
        const QString &r = registros[i];
        const int n = i + 1;
        const QString tipo = tipoDoRegistro(r, mapa.largura);
        const auto it = mapa.porTipo.find(tipo);
        if (it == mapa.porTipo.end()) {
            QStringList tipos;
            for (const auto &[t, _] : mapa.porTipo)
                tipos << t;
            v.problema(n, mapa.largura == 240 ? 8 : 1, 1, QStringLiteral("tipo de registro"), tipo,
                       QStringLiteral("um dos tipos do layout: ") + tipos.join(QStringLiteral(", ")));
            continue;
        }
        if (r.size() != mapa.largura) continue; // its fields moved: the record is told once, by its width
        for (const MapaDoLayout::Campo &c : it->second) {
            const QString valor = r.mid(c.posicao - 1, c.tamanho);
            const QString nome =
                c.nome.isEmpty() ? QStringLiteral("campo ") + posicoes(c.posicao, c.tamanho).section(u' ', 1)
                                 : c.nome;
            if (c.tipo == TipoCampo::Fixo && valor != c.fixo)
                v.problema(n, c.posicao, c.tamanho, nome, valor, c.fixo);
            else if (c.tipo == TipoCampo::NossoNumeroBradesco)
                nossoNumeroBradesco(v, n, r, c);
            else if (c.numerico && !digitos(valor))
                v.problema(n, c.posicao, c.tamanho, nome, valor, QStringLiteral("somente dígitos"));
        }
    }
}

// A CNAB 240 record shorter than the layout whose missing part the map has a field for that is
// never blank (digits, or a fixed text that is not blanks): cut, not trimmed.
bool cortado240(const QString &r, const MapaDoLayout *mapa) {
    if (!mapa) return false;
    const auto it = mapa->porTipo.find(tipoDoRegistro(r, 240));
    if (it == mapa->porTipo.end()) return false;
    for (const MapaDoLayout::Campo &c : it->second) {
        const qsizetype falta = c.posicao + c.tamanho - 1 - r.size();
        if (falta <= 0) continue;
        if (c.numerico) return true;
        if (c.tipo == TipoCampo::Fixo && !c.fixo.right(falta).trimmed().isEmpty()) return true;
    }
    return false;
}

} // namespace

QString Problema::texto() const {
    QString t = QStringLiteral("registro %1").arg(registro);
    if (posicao > 0) t += QStringLiteral(", ") + posicoes(posicao, tamanho);
    t += QStringLiteral(" (%1): \"%2\"; esperado: %3").arg(campo, valor, esperado);
    return t;
}

QString tipoDoRegistro(const QString &registro, int largura) {
    if (largura != 240) return registro.left(1);
    const QString tipo = registro.mid(7, 1);
    return tipo == u"3" ? tipo + registro.mid(13, 1) : tipo;
}

MapaDoLayout MapaDoLayout::daGravacao(const std::vector<GravacaoDeRegistros::Registro> &registros) {
    MapaDoLayout mapa;
    if (registros.empty()) return mapa;
    mapa.largura = int(registros.front().texto.size());
    mapa.numeracao = mapa.largura != 240;
    for (std::size_t i = 0; i < registros.size(); ++i) {
        const GravacaoDeRegistros::Registro &g = registros[i];
        if (mapa.largura != 240 &&
            g.texto.right(6) != QStringLiteral("%1").arg(qint64(i + 1), 6, 10, QChar(u'0')))
            mapa.numeracao = false;
        std::vector<Campo> &campos = mapa.porTipo[tipoDoRegistro(g.texto, mapa.largura)];
        const bool primeiro = campos.empty();
        for (std::size_t k = 0; k < g.campos.size(); ++k) {
            const CampoGravado &c = g.campos[k];
            if (primeiro) {
                Campo novo;
                novo.posicao = c.posicao;
                novo.tamanho = c.tamanho;
                novo.nome = c.nome ? QString::fromUtf8(c.nome) : QString();
                novo.tipo = c.tipo;
                novo.numerico = digitos(c.texto);
                if (c.tipo == TipoCampo::Fixo) novo.fixo = c.texto;
                campos.push_back(novo);
                continue;
            }
            // Records of one type whose fields differ (a record the generator varies): keep only
            // what every one of them agrees on.
            auto it = std::find_if(campos.begin(), campos.end(), [&](const Campo &x) {
                return x.posicao == c.posicao && x.tamanho == c.tamanho;
            });
            if (it == campos.end()) continue;
            if (!digitos(c.texto)) it->numerico = false;
            if (it->tipo == TipoCampo::Fixo && it->fixo != c.texto) it->tipo = TipoCampo::Livre;
        }
    }
    return mapa;
}

Conferencia validaArquivo(const QByteArray &bytes, const MapaDoLayout *mapa) {
    Verificacao v;
    Conferencia resultado;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        v.problema(1, 0, 0, QStringLiteral("codificação"), QStringLiteral("UTF-16"),
                   QStringLiteral("um byte por caractere"));
        resultado.problemas = std::move(v.problemas);
        return resultado;
    }
    // A byte-order mark says the text is UTF-8: an accented letter is then one position.
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const platform::BankFileCodec utf8(QStringLiteral("utf-8"));
    const platform::BankFileCodec &codec = bom ? utf8 : platform::BankFileCodec::configured();

    QStringList registros;
    int soLf = 0;
    bool semFim = false;
    const QList<QByteArray> linhas = bytes.mid(bom ? 3 : 0).split('\n');
    for (int i = 0; i < linhas.size(); ++i) {
        QByteArray linha = linhas[i];
        const bool ultima = i == linhas.size() - 1;
        if (ultima && linha.isEmpty()) break; // the line end of the last record
        if (linha.endsWith('\r'))
            linha.chop(1);
        else if (ultima)
            semFim = true;
        else
            ++soLf;
        registros << codec.decode(linha);
    }
    if (bom) resultado.avisos << QStringLiteral("marca UTF-8 (BOM) no início do arquivo; lido como UTF-8");
    if (soLf > 0)
        resultado.avisos << QStringLiteral("%1 de %2 registros terminam só em LF; esperado: CR LF")
                                .arg(soLf)
                                .arg(registros.size());
    if (semFim) resultado.avisos << QStringLiteral("o último registro não termina em CR LF");
    if (registros.isEmpty()) {
        v.problema(0, 0, 0, QStringLiteral("arquivo"), QStringLiteral("vazio"),
                   QStringLiteral("header, detalhes e trailer"));
        resultado.problemas = std::move(v.problemas);
        return resultado;
    }
    // Not a CNAB file at all (another format, a bank's own variant without the file header): told
    // once rather than record by record.
    const QString primeiro = registros.front();
    if (primeiro.mid(3, 5) != u"00000" && !primeiro.startsWith(u'0')) {
        v.problema(
            1, 0, 0, QStringLiteral("header do arquivo"), primeiro.left(20),
            QStringLiteral("header CNAB 240 (00000 nas posições 4-8) ou CNAB 400/444 (0 na posição 1); "
                           "o arquivo não é de um layout do módulo"));
        resultado.problemas = std::move(v.problemas);
        return resultado;
    }

    const int largura = mapa && mapa->largura > 0 ? mapa->largura : larguraDoArquivo(primeiro);
    int aparados = 0;
    for (int i = 0; i < registros.size(); ++i) {
        QString &r = registros[i];
        if (r.size() == largura) continue;
        if (largura == 240 && r.size() < largura && !cortado240(r, mapa)) {
            r = r.leftJustified(largura, u' ');
            ++aparados;
            continue;
        }
        v.problema(i + 1, 0, 0, QStringLiteral("largura do registro"), QString::number(r.size()),
                   QStringLiteral("%1 posições").arg(largura));
    }
    if (aparados > 0)
        resultado.avisos << QStringLiteral(
                                "%1 registros mais curtos que %2 posições só pelos brancos finais; "
                                "completados com brancos")
                                .arg(aparados)
                                .arg(largura);
    if (largura == 240)
        estrutura240(v, registros);
    else
        estrutura400(v, registros, largura, mapa ? mapa->numeracao : primeiro.right(6) == u"000001");
    if (mapa) campos(v, registros, *mapa);
    std::stable_sort(v.problemas.begin(), v.problemas.end(),
                     [](const Problema &a, const Problema &b) { return a.registro < b.registro; });
    resultado.problemas = std::move(v.problemas);
    return resultado;
}

} // namespace remittance
