#pragma once
// One entry of the vocabulary between the ERP's dataset columns and the boleto service's members:
// which column feeds which member, and as what kind of JSON value.

#include <QString>

namespace webservice {

// The kind of a member's JSON value (ordinal values 0 to 6, in this order).
enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI),
          FTipoDoCampoJSON(ATipoDoCampoJSon) {}

    const QString &NomeColunaDataSet() const { return FNomeColunaDataSet; } // empty: no column yet
    void setNomeColunaDataSet(const QString &v) { FNomeColunaDataSet = v; }
    const QString &NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(const QString &v) { FNomeColunaAPI = v; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

} // namespace webservice
