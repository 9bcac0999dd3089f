#pragma once
// The ERP tables the module reads and writes, as data: one description serves every dialect,
// which turns it into its own DDL (see Schema.cpp).

#include <vector>

namespace erp {

enum class ColType {
    Key,    // integer key or code (Oracle NUMBER without scale), delivered as a 64-bit float
    Int,    // small integer flag or count
    Number, // floating-point number with decimals (rates, percentages)
    Money,  // amount with two decimals
    Text,   // character text of at most `size` characters (0: unbounded)
    Date,   // date and time (Oracle DATE)
    Blob,   // binary large object (stored files)
};

struct ColumnDef {
    const char *name;
    ColType type;
    int size = 0; // Text: maximum characters
};

struct IndexDef {
    const char *name;
    std::vector<const char *> columns;
    bool unique = false;
    const char *where = nullptr; // the rows the index covers, when not all
};

struct TableDef {
    const char *schema; // "ORBIS", "ORBIS_FIN", "ORBIS_FIS", "ORBIS_VEN" or "ORBIS_MAT"
    const char *name;
    std::vector<ColumnDef> columns;
    std::vector<const char *> primaryKey;
    std::vector<IndexDef> indexes = {};
};

struct SequenceDef {
    const char *schema;
    const char *name; // "SQ_" followed by the table it feeds
};

// A column of `table` that must name an existing row of `parent` (same schema): a receipt of a
// title that does not exist, or a movement on no account, is refused instead of stored.
struct ReferenceDef {
    const char *schema;
    const char *table;
    const char *column;
    const char *parent;
    const char *parentColumn;
    bool cascade; // the rows belong to the parent and go with it
};

// A condition every row of `table` must meet.
struct CheckDef {
    const char *schema;
    const char *table;
    const char *name;
    const char *condition;
};

const std::vector<TableDef> &erpTables();
const std::vector<ReferenceDef> &erpReferences();
const std::vector<CheckDef> &erpChecks();
const std::vector<SequenceDef> &erpSequences();

} // namespace erp
