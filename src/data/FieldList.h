#pragma once

#include "engine/FieldDef.h"

#include <QString>

// Reads a compact field list such as "REF C14, OPERDATE D, OUTAMNT N, SUMA Y, POCET S" into field
// definitions: C<n> text, M<n> memo, N float, Y money, I integer, S short, D date. Used for the
// fixed templates of the system; a malformed list is a programming error and raises EngineError.
FieldDefs parseFieldList(const QString& list);
