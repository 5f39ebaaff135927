#pragma once

#include <QComboBox>
#include <QPointer>

class DataSet;

// A drop-down choice not bound to a data set: the rows of a query (a key field and a shown
// field), sorted by the shown text in Slovak order, below a blank entry whose key is "-1" (its
// text may be given, e.g. "<nešpecifikovaná skupina>"). A choice counts as made when its key
// differs from "-1". Choices can clear each other: choosing a customer empties the customer
// group (clears()).
class ChoiceBox : public QComboBox
{
    Q_OBJECT

public:
    static constexpr const char* NoKey = "-1";

    // When a choice empties another one: only when something was chosen, or on every choice
    // the user makes (the blank included).
    enum class ClearWhen { Chosen, Always };

    explicit ChoiceBox(QWidget* parent = nullptr);

    // Fills the list from the data set (opened when it is not; read from the first row to the
    // last) and selects the blank entry.
    void setSource(DataSet* source, const QString& keyField, const QString& shownField,
                   const QString& blankText = QString());
    // Reads the source again and keeps the chosen key where it is still listed.
    void reload();

    // The chosen key as text; "-1" for the blank entry.
    QString key() const;
    bool isChosen() const { return key() != QLatin1String(NoKey); }
    // Selects the entry of the key; a key not listed (or "-1") selects the blank entry.
    void setKey(const QVariant& key);
    // Selects the blank entry.
    void clearChoice() { setCurrentIndex(0); }

    // A choice the user makes here empties `other`.
    void clears(ChoiceBox* other, ClearWhen when = ClearWhen::Chosen);
    // Two choices that empty each other (customer and customer group).
    static void pair(ChoiceBox* a, ChoiceBox* b);

Q_SIGNALS:
    // The user chose an entry (after the cleared choices were emptied).
    void keyChosen(const QString& key);

private:
    void userChose(int index);

    QPointer<DataSet> m_source;
    QString m_keyField;
    QString m_shownField;
    QString m_blankText;
    QList<QPair<QPointer<ChoiceBox>, ClearWhen>> m_clears;
};
