/*
 * Shows the firms of a caller's query in a modal dialog with a read-only grid that selects whole
 * rows, and reports the INTFIRMA of the row the query stands on after the dialog closes. The grid
 * reads the query directly, so ordering through CustomerCards::setFirmOrder reorders the same rows
 * the result is read from. OK (the default button) and a double click accept, and Storno rejects.
 * The dialog is also handed to FormPlacement under the caller's forms key.
 */
#include "TFZoltFirmy.h"

#include "CustomerCards.h"
#include "controls/DataGrid.h"
#include "controls/FormPlacement.h"
#include "engine/Query.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every column is plain and ascending. The title is read as UTF-8 because it holds Slovak letters,
// and the field name as Latin-1.
GridColumn col(const char* title, const char* field, int width)
{
    return {QString::fromUtf8(title),    QString::fromLatin1(field), width, DisplayFormat::Plain, true,
            GridColumn::Order::Ascending};
}

} // namespace

TFZoltFirmy::TFZoltFirmy(Query& firms, const QString& formsKey, QWidget* parent) : QDialog(parent), m_firms(firms)
{
    setWindowTitle(QStringLiteral("Výber firmy z programu ZOLT"));
    setModal(true);
    resize(820, 440);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("ZoltFirmy"));
    m_grid->setDataSet(&firms);
    m_grid->setColumns({col("Kód", "INTFIRMA", 70), col("Názov firmy", "NAME", 220), col("Ulica", "STREET", 160),
                        col("Obec", "CITY", 120), col("PSČ", "ZIPCODE", 55), col("IČO", "ICO", 75),
                        col("DIČ", "DIC", 100)});
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setOrderField(QStringLiteral("INTFIRMA"));
    // The direction argument is ignored. Ordering is applied only while the query is open, and the
    // grid's marked order field then follows the query's new order.
    connect(m_grid, &DataGrid::orderRequested, this, [this](const QString& field, bool) {
        if (!m_firms.isActive())
            return;
        CustomerCards::setFirmOrder(m_firms, field);
        m_grid->setOrderField(field);
    });
    // A double click accepts with whatever row the query then stands on, which is what chosenFirm
    // reads.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);

    m_ok = new QPushButton(QStringLiteral("    OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Storno"), this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    FormPlacement::attach(this, formsKey, QStringLiteral("ZoltFirmy"));
}

QString TFZoltFirmy::chosenFirm() const
{
    // A negative recNo means the query has no current row, for example an empty list, so the
    // result is a null string.
    if (!m_firms.isActive() || m_firms.recNo() < 0)
        return {};
    return m_firms.value(QStringLiteral("INTFIRMA")).toString();
}
