/*
 * Fills a read-only combo box from a data set's rows, sorted by shown text, below a blank entry
 * that stays at index 0. setSource stores the fields and calls reload, which rebuilds the items
 * and keeps the chosen key when it is still listed. After each user choice the linked boxes are
 * emptied, and only then is the chosen key emitted.
 */
#include "ChoiceBox.h"

#include "engine/DataSet.h"
#include "engine/SlovakCollation.h"

#include <algorithm>

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // The width follows the number of characters of the longest entry (see reload()): the combo
    // box's own sizing measures the text of every entry, tens of milliseconds for a list of
    // thousands of customers each time a window opens.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The blank entry exists before any source is set, so key() and clearChoice() already work on
    // an empty box.
    addItem(QString(), QString::fromLatin1(NoKey));
    connect(this, &QComboBox::activated, this, &ChoiceBox::userChose);
}

void ChoiceBox::setSource(DataSet* source, const QString& keyField, const QString& shownField, const QString& blankText)
{
    m_source = source;
    m_keyField = keyField;
    m_shownField = shownField;
    m_blankText = blankText;
    reload();
    clearChoice();
}

void ChoiceBox::reload()
{
    // Read before clear() drops the current item; setKey at the end selects it again or falls back
    // to the blank entry.
    const QString kept = key();
    struct Entry
    {
        QString shown;
        QString key;
    };
    QList<Entry> entries;
    if (m_source) {
        if (m_source->isActive())
            m_source->refresh();
        else
            m_source->open();
        const int keyIndex = m_source->fieldIndex(m_keyField);
        const int shownIndex = m_source->fieldIndex(m_shownField);
        if (keyIndex >= 0 && shownIndex >= 0)
            for (int row = 0, n = m_source->recordCount(); row < n; ++row)
                entries.append({m_source->valueAt(row, shownIndex).toString().trimmed(),
                                m_source->valueAt(row, keyIndex).toString().trimmed()});
    }
    // stable_sort keeps entries with equal shown text in the data set's row order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return SlovakCollation::compare(a.shown, b.shown) < 0; });
    // Wide enough for the longest entry, up to 30 characters (never narrower than a window set).
    qsizetype longest = m_blankText.size();
    for (const Entry& e : entries)
        longest = std::max(longest, e.shown.size());
    // Example: a longest entry of 42 characters with 20 already set gives max(20, 30) = 30; the
    // length never shrinks across reloads.
    setMinimumContentsLength(std::max(minimumContentsLength(), int(std::min<qsizetype>(longest, 30))));
    // Clearing and refilling would otherwise emit index-change signals for every intermediate
    // step.
    const QSignalBlocker blocker(this);
    clear();
    addItem(m_blankText, QString::fromLatin1(NoKey));
    for (const Entry& e : entries)
        addItem(e.shown, e.key);
    setKey(kept);
}

QString ChoiceBox::key() const
{
    const int index = currentIndex();
    return index < 0 ? QString::fromLatin1(NoKey) : itemData(index).toString();
}

void ChoiceBox::setKey(const QVariant& key)
{
    // A null key or one not found gives -1, which std::max turns into index 0, the blank entry.
    const int index = key.isNull() ? -1 : findData(key.toString().trimmed());
    setCurrentIndex(std::max(index, 0));
}

void ChoiceBox::clears(ChoiceBox* other, ClearWhen when)
{
    m_clears.append({other, when});
}

void ChoiceBox::pair(ChoiceBox* a, ChoiceBox* b)
{
    a->clears(b);
    b->clears(a);
}

void ChoiceBox::userChose(int index)
{
    Q_UNUSED(index);
    const bool chosen = isChosen();
    // With ClearWhen::Chosen the other box is emptied only when this choice is not the blank; a
    // destroyed box is skipped through QPointer.
    for (const auto& [other, when] : m_clears)
        if (other && (chosen || when == ClearWhen::Always))
            other->clearChoice();
    Q_EMIT keyChosen(key());
}
