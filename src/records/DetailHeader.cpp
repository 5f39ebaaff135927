/*
 * Builds a grid of read-only, labelled field editors bound to a data set, two items to a row. Item
 * i goes to row i/2, with its label in column 0 or 2 and its editor in column 1 or 3. Each editor
 * is bound, made read-only and unfocusable, and refreshed at once so that it shows the current
 * record.
 */
#include "DetailHeader.h"

#include "controls/FieldEdits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

DetailHeader::DetailHeader(DataSet* dataSet, const QList<Item>& items, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const int row = i / 2;
        // For example, i = 3 gives row 1 and column 2, so its editor goes in column 3.
        const int column = 2 * (i % 2);
        const QString field = QString::fromLatin1(item.field);
        layout->addWidget(new QLabel(QString::fromUtf8(item.label), this), row, column);
        auto* edit = new FieldLineEdit(this);
        edit->setObjectName(QStringLiteral("Header") + field);
        edit->bind(dataSet, field, item.format);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->link()->refresh();
        // The VAT editor shares its cell with a "%" label through a nested horizontal layout.
        if (field == QLatin1String("VATPERC")) {
            auto* vat = new QHBoxLayout;
            vat->addWidget(edit);
            vat->addWidget(new QLabel(QStringLiteral("%"), this));
            layout->addLayout(vat, row, column + 1);
        } else {
            layout->addWidget(edit, row, column + 1);
        }
    }
    // Only the right-hand editor column takes extra width.
    layout->setColumnStretch(3, 1);
}
