#pragma once

#include "app/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress window: a caption, one text line (Label1) and a gauge (ReindGauge). The user
// cannot close it while an operation runs; it repaints after every change, since long
// operations run in the user-interface thread.
class TFReindex : public QDialog, public Progress
{
    Q_OBJECT

public:
    explicit TFReindex(QWidget* parent = nullptr);

    void start(const QString& caption, const QString& text, int position, int maximum) override;
    void finish() override;

    QLabel* label() const { return m_label; }
    QProgressBar* gauge() const { return m_gauge; }

protected:
    void changed() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLabel* m_label;
    QProgressBar* m_gauge;
};
