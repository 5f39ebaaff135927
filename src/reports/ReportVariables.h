#pragma once

#include <QString>

class TRukApplication;

// The report variables of the printouts, asked by name (without regard to case): "sProgram" is
// the application title, " v" and the program version; "sYear" is "Rok: " + the year +
// "   sklad: " + the store. Any other name gives a null string, which leaves the variable as it
// is.
QString GetReportVariable(const TRukApplication& app, const QString& name);
