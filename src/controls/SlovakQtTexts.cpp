/*
 * Supplies Slovak texts for Qt's own widgets through a translator of its own, stacked over Qt's
 * Slovak catalogue. install loads that catalogue and installs it when it is found, then installs
 * this object. translate answers only two contexts from fixed English–Slovak tables. Everywhere
 * else it returns an empty string, so the lookup falls through to the catalogue.
 */
#include "SlovakQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <cstring>

namespace {

struct Text
{
    const char* english;
    const char* slovak;
};

// The texts of the standard buttons (context QPlatformTheme, as Qt asks for them).
constexpr Text kButtons[] = {
    {"OK", "OK"},
    {"Cancel", "Zrušiť"},
    {"&Yes", "Án&o"},
    {"&No", "&Nie"},
    {"Yes to &All", "Áno &všetkým"},
    {"N&o to All", "Ni&e všetkým"},
    {"Save", "Uložiť"},
    {"Save All", "Uložiť všetko"},
    {"Open", "Otvoriť"},
    {"Close", "Zavrieť"},
    {"Apply", "Použiť"},
    {"Reset", "Vynulovať"},
    {"Help", "Pomocník"},
    {"Discard", "Zahodiť"},
    {"Don't Save", "Neuložiť"},
    {"Close without Saving", "Zavrieť bez uloženia"},
    {"Restore Defaults", "Obnoviť predvolené"},
    {"Abort", "Prerušiť"},
    {"Retry", "Opakovať"},
    {"Ignore", "Ignorovať"},
};

// The kinds of the file dialog's entries (context QAbstractFileIconProvider).
constexpr Text kFileKinds[] = {
    {"Folder", "Priečinok"}, {"File", "Súbor"},     {"Drive", "Jednotka"},  {"File Folder", "Priečinok"},
    {"Alias", "Odkaz"},      {"Shortcut", "Odkaz"}, {"Unknown", "Neznámy"},
};

// Linear, case-sensitive search on the exact source text, mnemonic ampersand included: "&Yes"
// gives "Án&o", while "Yes" gives an empty string.
template <std::size_t N> QString lookUp(const Text (&texts)[N], const char* sourceText)
{
    for (const Text& text : texts)
        if (std::strcmp(text.english, sourceText) == 0)
            return QString::fromUtf8(text.slovak);
    return {};
}

} // namespace

void SlovakQtTexts::install()
{
    if (m_qtbase.load(QStringLiteral("qtbase_sk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qtbase);
    // Installed last, asked first.
    QCoreApplication::installTranslator(this);
}

QString SlovakQtTexts::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    // The disambiguation and the plural count are ignored, and a null context or text gets no
    // answer.
    if (!context || !sourceText)
        return {};
    if (std::strcmp(context, "QPlatformTheme") == 0)
        return lookUp(kButtons, sourceText);
    if (std::strcmp(context, "QAbstractFileIconProvider") == 0)
        return lookUp(kFileKinds, sourceText);
    return {};
}
