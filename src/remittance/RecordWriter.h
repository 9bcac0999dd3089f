#pragma once
// Builds one fixed-width record of a bank file from its fields, in the order and at the positions
// of the layout's position table (1-based, inclusive). A field at the wrong place would shift every
// field after it and the bank would refuse the file, so any gap, overlap or misfit is refused here,
// naming the position, the first time the record is written.

#include <QString>

namespace remittance {

class RecordWriter {
public:
    explicit RecordWriter(int expectedWidth = 400);

    // Appends the field that starts at position and is length characters long; text must be exactly
    // that long and the field must start right after the previous one. Control characters (line
    // breaks, NUL, DEL) are written as blanks. Returns *this for chaining.
    RecordWriter &add(int position, int length, const QString &text);

    // The record text without line end; refuses a record whose width differs from width.
    QString finish(int width);
    // What has been built so far.
    const QString &text() const { return record_; }

private:
    QString record_;
};

} // namespace remittance
