#pragma once
// The module's global data module: the one main connection every screen and bank routine uses,
// the session set-up the ERP expects after each connect, the plain-text log, the grid styles.

#include "platform/Connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace session {

// A named text style of the shared grid style repository; the renderer draws with it.
struct GridStyle {
    QString name;
    QString color;     // background, "#rrggbb" (empty: the grid's own)
    QString textColor; // empty: the grid's own
    bool bold = false;
};

struct StyleRepository {
    std::vector<GridStyle> styles; // cxStyle1 .. cxStyle23
    QStringList styleSheets;       // "Default" (plain views), "Default2" (banded views)
    QString styleSheetCaption = QStringLiteral("Windows Standard");
};

class TGlobal_Library {
public:
    TGlobal_Library();
    ~TGlobal_Library();

    StyleRepository Main_StyleRepository;
    platform::Connection SQLconectionThreads; // carried for background work; the module never opens it
    platform::Connection DBXConnection;       // the main connection
    bool FePDVOFFLine = false;

    // Runs the company routine on the main connection.
    void SetEmpresa(double empresa);
    // Appends one entry to the day's log file in "LogPDV" below the host executable's folder.
    void SaveLog(const QString &msg, const QString &Nome = QString());

    // Folder of the host executable; the log folder lies below it. Tests point it elsewhere.
    QString hostFolder;

private:
    void afterConnect(platform::Connection &connection);
};

// The module-wide reference; exists from load to LibExit.
extern TGlobal_Library *Global_Library;

} // namespace session
