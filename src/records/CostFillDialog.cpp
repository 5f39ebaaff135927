/*
 * Builds the modal dialog for filling production costs: a group box holds the "from another month"
 * and "defined cost" choices, and two combo boxes list the twelve months with the month number
 * stored as each item's data. The getters read that data back, and isComplete combines them to
 * decide whether a fill is fully named. The caller shows the dialog and reads the getters after it
 * is accepted.
 */
#include "CostFillDialog.h"

#include "controls/DisplayFormat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CostFillDialog::CostFillDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Automatické naplnenie výrobných nákladov"));
    auto* kind = new QGroupBox(QStringLiteral(" Výrobné náklady "), this);
    m_fromMonth = new QRadioButton(QStringLiteral("Z iného mesiaca"), kind);
    m_defined = new QRadioButton(QStringLiteral("Definované náklady"), kind);
    // The dialog starts on "from another month", so the source list starts enabled; the toggled
    // connection below only acts on later changes.
    m_fromMonth->setChecked(true);
    auto* kindLayout = new QVBoxLayout(kind);
    kindLayout->addWidget(m_fromMonth);
    kindLayout->addWidget(m_defined);

    m_target = new QComboBox(this);
    m_source = new QComboBox(this);
    // Both lists get twelve items carrying 1 to 12 as data. Setting the index to -1 after filling
    // leaves them without a selection, so the getters return 0 until the user picks a month.
    for (QComboBox* list : {m_target, m_source}) {
        for (int m = 1; m <= 12; ++m)
            list->addItem(DisplayFormat::locale().standaloneMonthName(m, QLocale::LongFormat), m);
        list->setCurrentIndex(-1);
    }
    auto* months = new QFormLayout;
    months->addRow(QStringLiteral("Cieľový mesiac:"), m_target);
    months->addRow(QStringLiteral("Zdrojový mesiac:"), m_source);
    // The source month means nothing for the defined cost.
    connect(m_defined, &QRadioButton::toggled, m_source, [this](bool on) { m_source->setEnabled(!on); });

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("   OK   "), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addLayout(months);
    layout->addWidget(buttons);
}

int CostFillDialog::targetMonth() const
{
    // Picking the third item (index 2) returns its data, 3. Index -1 returns 0 without reading the
    // data of a missing item.
    return m_target->currentIndex() < 0 ? 0 : m_target->currentData().toInt();
}

int CostFillDialog::sourceMonth() const
{
    return m_source->currentIndex() < 0 ? 0 : m_source->currentData().toInt();
}

bool CostFillDialog::fromDefinedCost() const
{
    return m_defined->isChecked();
}

bool CostFillDialog::isComplete() const
{
    // For example, target 5 with "Z iného mesiaca" and no source month gives false. With
    // "Definované náklady" checked, the source month is ignored.
    return targetMonth() > 0 && (fromDefinedCost() || sourceMonth() > 0);
}
