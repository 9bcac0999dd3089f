#pragma once
// The lookup form the lookup button opens: all rows searched in memory (packet size -1), or rows
// fetched in packets with the search and the order done by the database.

#include "ui/C_PesquisaGlobal7.h"

namespace ui {

class TF_PesquisaGlobal_sg : public TF_PesquisaBase {
public:
    // Without a connection the module's connection is used when the form opens.
    explicit TF_PesquisaGlobal_sg(platform::Connection *connection = nullptr);

    platform::Connection *Connection;
    QString Select;     // the query without its quoted column captions
    QStringList Campos; // the captions, in order

    platform::Panel cxGrid1{QStringLiteral("cxGrid1"), this};
    platform::Grid cxGrid1DBTableView1{QStringLiteral("cxGrid1DBTableView1"), &cxGrid1};
    platform::ClientDataSet cdsPesquisa;

    // The value of column `ResultField` (from 1) of the chosen row, or Null when cancelled.
    // `PacketRecord` -1 loads every row and searches in memory; another value fetches that many
    // rows at a time and searches in the database. `params` binds the query's own :NAME values.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  int PacketRecord, const QString &OrderField = QString(), const QVariantMap &params = {});

    void B_LocalizaClick() override;
    void cxGrid1DBTableView1DblClick() { B_OK.Click(); }
    // The grid's sort columns changed: the database orders the rows in packet mode, memory otherwise.
    void OrdenaGrade(const QStringList &fieldNames);
    // Packet mode: the next packet of rows appended; false when there were no more.
    bool FetchMore();

    // The chosen row, kept after the form closes for the description of the chosen code.
    const platform::DataSet::Row &LinhaEscolhida() const { return picked_; }
    int PacketRecords() const { return packet_; }
    platform::Query *qryPesquisa() { return query_.get(); }
    // In memory: whether a search narrows the rows.
    bool Filtered() const { return filtered_; }

private:
    void FocaGrade() override { cxGrid1DBTableView1.SetFocus(); }
    void PalavraMudou() override;
    void filtraMemoria();
    void abrePacote(); // packet mode: the statement again from its first packet
    std::vector<platform::DataSet::Row> leia(int offset);
    void carrega(std::vector<platform::DataSet::Row> rows);
    void montaColunas();

    std::unique_ptr<platform::Query> query_;
    std::unique_ptr<platform::Provider> dsp_;
    QVector<platform::FieldDef> defs_;
    std::vector<platform::DataSet::Row> todas_; // every row loaded (memory) or fetched (packets)
    platform::DataSet::Row picked_;
    int packet_ = -1;
    bool filtered_ = false;
    bool esgotado_ = false;
};

} // namespace ui
