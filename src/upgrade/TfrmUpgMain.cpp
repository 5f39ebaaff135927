#include "TfrmUpgMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TfrmUpgMain::TfrmUpgMain(TVaxolUpg& upgrade, QWidget* parent) : QWidget(parent), m_upgrade(upgrade)
{
    setObjectName(QStringLiteral("frmUpgMain"));
    setWindowTitle(TVaxolUpg::caption());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);

    m_label = new QLabel(TVaxolUpg::text(), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    m_gauge = new QProgressBar(panel);
    m_gauge->setObjectName(QStringLiteral("ReindGauge"));
    m_gauge->setRange(0, TVaxolUpg::GaugeMaximum);
    m_gauge->setValue(0);
    m_gauge->setFormat(QStringLiteral("%p %"));
    m_gauge->setAlignment(Qt::AlignCenter);
    m_gauge->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: silver; color: white; }"
                                          "QProgressBar::chunk { background: navy; }"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(m_gauge);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(panel);
    setFixedSize(380, 110);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TfrmUpgMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &TfrmUpgMain::runOnce);
    return QWidget::event(event);
}

void TfrmUpgMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Where the platform never activates a window (offscreen), being shown starts the run.
    QTimer::singleShot(0, this, &TfrmUpgMain::runOnce);
}

void TfrmUpgMain::runOnce()
{
    if (m_ran)
        return;
    m_ran = true;
    m_running = true;
    m_outcome = m_upgrade.run(*this);
    m_running = false;
    emit upgradeFinished();
    if (m_outcome != TVaxolUpg::Outcome::Failed || m_closeAfterError)
        close();
}

void TfrmUpgMain::closeEvent(QCloseEvent* event)
{
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TfrmUpgMain::changed()
{
    m_gauge->setMaximum(maximum());
    m_gauge->setValue(position());
    if (!m_snapshotFile.isEmpty() && position() * 2 >= maximum() && maximum() > 0) {
        grab().save(m_snapshotFile);
        m_snapshotFile.clear();
    }
    if (isVisible()) {
        repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
