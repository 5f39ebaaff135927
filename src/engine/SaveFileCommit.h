#pragma once

#include <QString>

class QSaveFile;

// Puts a QSaveFile's file in place only when every byte reached it. QSaveFile::commit() does not
// see a write error that shows only when its buffer is flushed (a full disk): it would put a short
// or empty file in place of the old one. The buffer is flushed first; on any failure the new file
// is dropped and the old one stays. Returns an empty text on success, otherwise the system's
// reason ("No space left on device").
QString commitSaveFile(QSaveFile& file);
