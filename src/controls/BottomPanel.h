#pragma once

#include <QWidget>

class DataSet;
class QPushButton;
class RecordNavigator;

// The bottom panel of every view: the record navigator, "Export do súboru" and the close
// button. When the panel is 230 pixels wide or less, the close button shrinks to 25 pixels
// without its caption; otherwise it is 75 pixels wide with the caption "  Zavri".
class BottomPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BottomPanel(QWidget* parent = nullptr);

    void setDataSet(DataSet* dataSet);
    RecordNavigator* navigator() const { return m_navigator; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* closeButton() const { return m_close; }

Q_SIGNALS:
    void exportClicked();
    void closeClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitCloseButton();

    RecordNavigator* m_navigator;
    QPushButton* m_export;
    QPushButton* m_close;
};
