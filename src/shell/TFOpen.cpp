/*
 * Builds the dialog that picks the database, the year and the store, and keeps the three choices
 * consistent. A database change resolves that database's path and loads its saved Year and StockID
 * from the ini section. A year change re-lists the store folders of that year under the current
 * database path. accept hands all three choices to openYear. While the code itself fills the spin
 * box or the combos, m_filling is set, so the change handlers neither re-run fillStores nor touch
 * the OK button.
 */
#include "TFOpen.h"

#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "engine/EngineError.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shows the text under the application's title, with no icon and only an OK button, through
// whichever Prompter is current.
void showPlain(const TRukApplication& app, const QString& text)
{
    Prompter::current().ask(app.appTitle(), text, Prompter::Icon::None, Prompter::Ok);
}

} // namespace

// The window flags keep the title bar but drop the default window buttons. The store list is read
// under the path taken from the application here until a database change replaces it.
TFOpen::TFOpen(TRukApplication& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_app(app),
      m_databasePath(app.databasePath())
{
    setWindowTitle(QStringLiteral("Otvorenie sledovaného roka"));

    m_yearSpin = new QSpinBox(this);
    // setValue clamps to this range, so a saved year outside it shows as the nearest bound.
    m_yearSpin->setRange(TRukApplication::FirstYear, TRukApplication::LastYear);
    m_databaseCombo = new QComboBox(this);
    m_storeCombo = new QComboBox(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sledovaný &rok:"), m_yearSpin);
    form->addRow(QStringLiteral("&Databáza:"), m_databaseCombo);
    form->addRow(QStringLiteral("&Sledovaný sklad:"), m_storeCombo);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("    OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFOpen::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFOpen::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The current database is offered even before its section is first written, so that the
    // first start can be confirmed.
    m_filling = true;
    const QStringList databases = app.databaseNames();
    m_databaseCombo->addItems(databases);
    // The names are compared case-insensitively, and the last match wins. With no match, the combo
    // keeps the first entry, which adding items to an empty combo selects.
    for (int i = 0; i < databases.size(); ++i)
        if (databases[i].compare(app.databaseName(), Qt::CaseInsensitive) == 0)
            m_databaseCombo->setCurrentIndex(i);
    // After a cancelled first selection the year is empty: the dialog offers the current year.
    const int year = app.year().trimmed().toInt();
    // For example, " 2023" gives 2023. An empty or non-numeric year gives 0, and the current year
    // is used instead.
    m_yearSpin->setValue(year > 0 ? year : QDate::currentDate().year());
    m_filling = false;
    // This prefers the application's current store. fillStores guards itself with m_filling.
    fillStores(app.stockId());

    // These are connected only after the initial values are set, so filling in the constructor
    // triggers none of the handlers.
    connect(m_yearSpin, &QSpinBox::valueChanged, this, &TFOpen::yearChanged);
    connect(m_databaseCombo, &QComboBox::currentIndexChanged, this, &TFOpen::databaseChanged);
    connect(m_storeCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            enableOk();
    });
}

void TFOpen::setOkEnabled(bool enabled)
{
    m_ok->setEnabled(enabled);
}

// Lists the subdirectories of the year's stocks root, sorted by name. It selects the wished store
// (trimmed), else the application's current store, else the first one. With no folders the index
// is -1. For example, stores {A, B} and wished " B" select index 1.
void TFOpen::fillStores(const QString& wished)
{
    m_filling = true;
    m_storeCombo->clear();
    const QDir root(TRukApplication::getStocksRoot(m_databasePath, QString::number(m_yearSpin->value())));
    const QStringList stores = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    m_storeCombo->addItems(stores);
    int index = int(stores.indexOf(wished.trimmed()));
    if (index < 0)
        index = int(stores.indexOf(m_app.stockId()));
    if (index < 0 && !stores.isEmpty())
        index = 0;
    m_storeCombo->setCurrentIndex(index);
    m_filling = false;
}

void TFOpen::enableOk()
{
    // OK needs only a database. A missing store is allowed, because accept then substitutes
    // "ziadny".
    m_ok->setEnabled(m_databaseCombo->currentIndex() >= 0);
}

void TFOpen::yearChanged()
{
    if (m_filling)
        return;
    // The selected store is kept across year changes whenever a folder of the same name exists in
    // the new year.
    fillStores(m_storeCombo->currentIndex() >= 0 ? m_storeCombo->currentText() : m_app.stockId());
    enableOk();
}

void TFOpen::databaseChanged()
{
    if (m_filling)
        return;
    const QString database = m_databaseCombo->currentText();
    try {
        // If this throws, the previous path, year and store list stay as they were, and only the
        // message is shown.
        m_databasePath = m_app.getAliasPath(database);
    } catch (const TVaxolException& e) {
        showPlain(m_app, e.message());
        enableOk();
        return;
    }
    const IniFile& ini = m_app.ini();
    const int year = ini.readString(database, QStringLiteral("Year")).trimmed().toInt();
    // The flag stops yearChanged from refilling the stores with the old store preference before
    // the section's StockID is applied.
    m_filling = true;
    m_yearSpin->setValue(year > 0 ? year : QDate::currentDate().year());
    m_filling = false;
    fillStores(ini.readString(database, QStringLiteral("StockID")));
    enableOk();
}

void TFOpen::accept()
{
    // With no store folder selected, "ziadny" is passed as the store.
    const QString store = m_storeCombo->currentIndex() >= 0 ? m_storeCombo->currentText() : QStringLiteral("ziadny");
    try {
        m_app.openYear(m_databaseCombo->currentText(), QString::number(m_yearSpin->value()), store);
    } catch (const UserError& e) {
        showPlain(m_app, e.message());
    }
    QDialog::accept();
}
