#pragma once

#include "TVaxolUpg.h"
#include "app/Progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// The upgrade tool's window: a line of text and a gauge in percent. When it is activated for
// the first time it runs the upgrade and then closes itself; after an error it stays open for
// the user to close (unless nobody is there to close it: closeAfterError).
class TfrmUpgMain : public QWidget, public Progress
{
    Q_OBJECT

public:
    explicit TfrmUpgMain(TVaxolUpg& upgrade, QWidget* parent = nullptr);

    void setCloseAfterError(bool close) { m_closeAfterError = close; }
    // Saves a picture of the window once the gauge has reached half of its maximum.
    void setSnapshotFile(const QString& fileName) { m_snapshotFile = fileName; }

    bool hasRun() const { return m_ran; }
    bool isRunning() const { return m_running; }
    TVaxolUpg::Outcome outcome() const { return m_outcome; }

    QLabel* label() const { return m_label; }
    QProgressBar* gauge() const { return m_gauge; }

signals:
    void upgradeFinished();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changed() override;

private:
    void runOnce();

    TVaxolUpg& m_upgrade;
    QLabel* m_label;
    QProgressBar* m_gauge;
    bool m_ran = false;
    bool m_running = false;
    bool m_closeAfterError = false;
    TVaxolUpg::Outcome m_outcome = TVaxolUpg::Outcome::Failed;
    QString m_snapshotFile;
};
