#pragma once

#include "controls/DisplayFormat.h"

#include <QList>
#include <QWidget>

class DataSet;

// The read-only header of a detail area: labelled fields of the current record, two to a row
// ("Čís.tovaru:", "Názov:", ...); the VAT rate is followed by "%". Its editors take no focus.
class DetailHeader : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        const char* label;
        const char* field;
        DisplayFormat format;
    };

    DetailHeader(DataSet* dataSet, const QList<Item>& items, QWidget* parent = nullptr);
};
