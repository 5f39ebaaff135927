/*
 * Rebuilds a dBASE table with a new field list. restructure turns the wanted definitions into a
 * new header plus one Source per header field: copy the old bytes, convert through decoded values,
 * or leave the field blank. The old hidden fields are appended as copies. rewrite then lays out
 * the header and passes each old record, via scanRaw, through a blank template into a QSaveFile,
 * which is committed only at the end. addField and dropField edit the current definitions and hand
 * the result to restructure.
 */
#include "DbfRestructure.h"

#include "engine/EngineError.h"
#include "engine/SaveFileCommit.h"
#include "engine/dbase/DbfFile.h"
#include "engine/dbase/DbfMemo.h"
#include "engine/dbase/DbfRecordCodec.h"

#include <QSaveFile>
#include <QSet>

namespace {

// Records are gathered into blocks of about this size, so the file is written in large pieces
// rather than once per record.
constexpr qsizetype kWriteBlockBytes = 1 << 20;

// Where a field of the new layout takes its bytes from.
struct Source
{
    enum Kind { Empty, Copy, Convert } kind = Empty;
    int oldField = -1; // Copy: index into the old header's fields; Convert: into the old visible fields
};

// Names compare without regard to case, so "Name" and "NAME" with equal type, size and decimals
// count as one definition and keep their bytes.
bool sameDefinition(const FieldDef& a, const FieldDef& b)
{
    return a.type == b.type && a.size == b.size && a.decimals == b.decimals &&
           a.name.compare(b.name, Qt::CaseInsensitive) == 0;
}

void rewrite(const DbfFile& table, DbfHeader header, const QList<Source>& sources)
{
    const QString& path = table.path();
    // The layout is set first because the length check, the blank record and every offset below
    // are read from it.
    header.layout();
    header.lastUpdate = QDate::currentDate();
    // Both lengths must fit in 16 bits. For example, fields totalling 70,000 bytes are refused
    // before any file is opened.
    if (header.recordLength > 0xFFFF || header.headerLength > 0xFFFF)
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá zmeniť: záznam je príliš dlhý.").arg(path));

    // This is the template for every new record: each field holds its own blank bytes.
    // Empty-source fields keep them, and byte 0 later takes the old deleted flag.
    QByteArray blank(header.recordLength, ' ');
    for (const DbfField& f : header.fields)
        blank.replace(f.offset, f.length, f.blank());

    const QList<DbfField>& oldFields = table.header().fields;
    QList<DbfField> newVisible;
    // Hidden fields get -1 because the encoder knows only the visible ones.
    QList<int> newVisibleIndex; // header field -> index among the new visible fields
    for (const DbfField& f : header.fields) {
        newVisibleIndex.append(f.isHidden() ? -1 : int(newVisible.size()));
        if (!f.isHidden())
            newVisible.append(f);
    }
    const bool converts =
        std::any_of(sources.begin(), sources.end(), [](const Source& s) { return s.kind == Source::Convert; });
    // The memo file is opened only when a field is converted, since only decoding a memo value
    // reads it.
    std::unique_ptr<DbfMemo> memo = converts ? DbfMemo::open(path, table.header().isFoxPro()) : nullptr;
    // The decoder uses the old visible fields and code page, while the encoder uses the new
    // visible fields and the new header's code page.
    const DbfRecordCodec decoder(table.fields(), table.codePage(), path, memo.get());
    const DbfRecordCodec encoder(newVisible, header.codePage(), path, nullptr);

    // Everything is encoded before QSaveFile commits, so a value that does not fit leaves the
    // old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá zapísať: %2").arg(path, file.errorString()));
    file.write(header.toBytes());
    QByteArray block;
    block.reserve(kWriteBlockBytes + header.recordLength);
    QVariantList values;
    // Each record is decoded at most once, and only when some field converts. Then every new field
    // is filled according to its Source.
    table.scanRaw([&](qint64 recno, const char* record) {
        QByteArray out = blank;
        out[0] = record[0];
        if (converts)
            decoder.decode(record, recno, values);
        for (int i = 0; i < sources.size(); ++i) {
            const DbfField& to = header.fields.at(i);
            const Source& s = sources.at(i);
            if (s.kind == Source::Copy) {
                memcpy(out.data() + to.offset, record + oldFields.at(s.oldField).offset, to.length);
            } else if (s.kind == Source::Convert) {
                // The blank bytes are passed as the field's current bytes, because the old
                // record's bytes at this offset belong to a different layout.
                const QByteArray bytes =
                    encoder.encodeField(newVisibleIndex.at(i), values.at(s.oldField), blank.constData() + to.offset);
                memcpy(out.data() + to.offset, bytes.constData(), to.length);
            }
        }
        block.append(out);
        // The block was reserved one record beyond the limit, so this append never reallocates
        // before the flush.
        if (block.size() >= kWriteBlockBytes) {
            file.write(block);
            block.clear();
        }
    });
    // The dBASE end-of-file marker follows the last record.
    block.append('\x1A');
    file.write(block);
    // Until this commit, an exception thrown from encoding or writing drops the QSaveFile and
    // leaves the old file untouched.
    if (const QString error = commitSaveFile(file); !error.isEmpty())
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá zapísať: %2").arg(path, error));
}

} // namespace

void DbfRestructure::restructure(const QString& path, const FieldDefs& fields)
{
    const DbfFile table(path);
    if (fields.isEmpty())
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá zmeniť: tabuľka by nemala žiadne polia.").arg(path));

    DbfHeader header = table.header();
    header.fields.clear();
    QList<Source> sources;
    QSet<QString> names;
    for (const FieldDef& def : fields) {
        // The duplicate key is trimmed and upper-cased, so " id" and "ID" collide.
        const QString key = def.name.trimmed().toUpper();
        if (names.contains(key))
            throw EngineError(
                QStringLiteral("Súbor dBASE %1 sa nedá zmeniť: pole %2 je uvedené dvakrát.").arg(path, def.name));
        names.insert(key);
        const int old = table.fieldIndex(def.name.trimmed());
        if (old >= 0 && sameDefinition(table.fields().at(old).toFieldDef(), def)) {
            const DbfField& kept = table.fields().at(old);
            header.fields.append(kept);
            // A Copy source indexes the full header list, which includes hidden fields, so this
            // index can differ from old, which indexes the visible fields.
            sources.append({Source::Copy, int(table.header().fields.indexOf(kept))});
        } else {
            header.fields.append(DbfField::fromFieldDef(def, path));
            // A Convert source keeps the visible index, which matches the positions in the
            // decoder's values.
            sources.append({old >= 0 ? Source::Convert : Source::Empty, old});
        }
    }
    const QList<DbfField>& oldFields = table.header().fields;
    // Hidden fields come after all visible ones and are copied byte for byte.
    for (int i = 0; i < oldFields.size(); ++i) {
        if (oldFields.at(i).isHidden()) {
            header.fields.append(oldFields.at(i));
            sources.append({Source::Copy, i});
        }
    }
    rewrite(table, header, sources);
}

void DbfRestructure::addField(const QString& path, const FieldDef& field)
{
    // The existing names are checked here so that the error says the field already exists, rather
    // than reporting a duplicate in the list.
    FieldDefs fields = DbfFile(path).fieldDefs();
    for (const FieldDef& f : fields)
        if (f.name.compare(field.name.trimmed(), Qt::CaseInsensitive) == 0)
            throw EngineError(QStringLiteral("Pole %1 už v súbore dBASE %2 je.").arg(f.name, path));
    fields.append(field);
    restructure(path, fields);
}

void DbfRestructure::dropField(const QString& path, const QString& name)
{
    FieldDefs fields = DbfFile(path).fieldDefs();
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) {
        return f.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (found == fields.end())
        throw EngineError(QStringLiteral("Pole %1 v súbore dBASE %2 nie je.").arg(name, path));
    if (fields.size() == 1)
        throw EngineError(QStringLiteral("Pole %1 je jediné pole súboru dBASE %2, nedá sa odstrániť.").arg(name, path));
    // The remaining definitions are unchanged, so each of their fields becomes a Copy source.
    fields.erase(found);
    restructure(path, fields);
}
