#pragma once

#include "engine/FieldDef.h"

#include <QByteArray>
#include <QString>

// One field descriptor of a dBASE header, as the file stores it.
//
// Types read: C character, N and F numbers as text, D date (YYYYMMDD), L logical, I 32-bit
// integer, B 8-byte double (FoxPro), Y currency (64-bit, four decimals), T date and time
// (Julian day and milliseconds), M memo (block number into the .dbt/.fpt file), and FoxPro's
// hidden "_NullFlags" system field (type '0'), which is kept but never shown as a field.
struct DbfField
{
    QString name;    // as stored, ASCII, without the NUL padding
    char type = 'C'; // the type letter
    int length = 0;  // bytes in the record
    int decimals = 0;
    int offset = 0;   // byte offset in the record; byte 0 is the deleted flag
    quint8 flags = 0; // FoxPro field flags (byte 18), kept when a file is rewritten

    bool operator==(const DbfField&) const = default;

    bool isHidden() const { return type == '0'; }
    bool isBinary() const; // I, B, Y, T and FoxPro's 4-byte M: stored as binary, blank is zeros

    // The engine's view: C→Text(length), N/F→Float(length, decimals), D→Date, L→Boolean,
    // I→Integer, B→Float, Y→Money, T→DateTime, M→Memo.
    FieldDef toFieldDef() const;

    // The descriptor we write for an engine field in a dBASE III file: Text→C(size),
    // Integer→N(11,0), Short→N(6,0), Float→N(size,decimals) or N(20,6) when no size is given,
    // Money→N(20,4), Date and DateTime→D, Boolean→L, Memo→C(254) (longer text is cut).
    // The name is upper-cased. A name that dBASE cannot hold (empty, longer than 10 characters,
    // other than letters, digits and '_') or an impossible size raises EngineError naming
    // fileName and the field.
    static DbfField fromFieldDef(const FieldDef& def, const QString& fileName);

    // The bytes of an empty value of this field.
    QByteArray blank() const;
};
