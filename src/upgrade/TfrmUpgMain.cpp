/*
 * Builds the upgrade window, a centred label over a flat percentage gauge, and starts the upgrade
 * once as soon as the window is shown or activated. The window itself serves as the run's
 * Progress: each change of position arrives in changed(), which mirrors it onto the gauge and
 * repaints while the run blocks the event loop. Closing is refused while the run lasts. Afterwards
 * the window closes itself unless the run failed and m_closeAfterError is not set.
 */
#include "TfrmUpgMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A flat gauge: a navy bar on silver without a border, its percentage centred, white where it
// lies over the bar and navy where it lies beside it, so that it reads at every position.
class FlatGauge : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor bar(Qt::darkBlue);
        const QColor back(0xC0, 0xC0, 0xC0);
        QPainter painter(this);
        const QRect all = rect();
        const int span = maximum() - minimum();
        // qint64 keeps width times value from overflowing. With a width of 200 and value 9 of 17,
        // the bar fills 105 pixels; an empty range fills nothing.
        const int filled = span > 0 ? int(qint64(all.width()) * (value() - minimum()) / span) : 0;
        const QRect done(all.left(), all.top(), filled, all.height());
        painter.fillRect(all, back);
        painter.fillRect(done, bar);
        painter.setPen(bar);
        painter.drawText(all, Qt::AlignCenter, text());
        painter.setClipRect(done);
        painter.setPen(Qt::white);
        // The text is drawn twice, navy over everything and then white clipped to the bar, so each
        // part of it contrasts with what lies beneath.
        painter.drawText(all, Qt::AlignCenter, text());
    }
};

} // namespace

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
    m_gauge = new FlatGauge(panel);
    m_gauge->setObjectName(QStringLiteral("ReindGauge"));
    m_gauge->setRange(0, TVaxolUpg::GaugeMaximum);
    m_gauge->setValue(0);
    m_gauge->setFormat(QStringLiteral("%p %"));
    m_gauge->setMinimumHeight(22);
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
    // Activation and showing both queue this call, and activation can recur, so the flag keeps the
    // upgrade to a single run.
    if (m_ran)
        return;
    m_ran = true;
    m_running = true;
    m_outcome = m_upgrade.run(*this);
    m_running = false;
    emit upgradeFinished();
    // A failed run leaves the window open, so its messages can be read, unless m_closeAfterError
    // is set.
    if (m_outcome != TVaxolUpg::Outcome::Failed || m_closeAfterError)
        close();
}

void TfrmUpgMain::closeEvent(QCloseEvent* event)
{
    // A close request reaching the window before run() has returned is refused.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TfrmUpgMain::changed()
{
    m_gauge->setMaximum(maximum());
    m_gauge->setValue(position());
    // The snapshot is taken once, at the first position that reaches half the maximum. With a
    // maximum of 17, position 9 qualifies (18 >= 17) and 8 does not. Clearing the name stops
    // further saves.
    if (!m_snapshotFile.isEmpty() && position() * 2 >= maximum() && maximum() > 0) {
        grab().save(m_snapshotFile);
        m_snapshotFile.clear();
    }
    if (isVisible()) {
        // repaint() draws at once, and processEvents() lets pending painting through while user
        // input stays out, because run() holds the event loop until it ends.
        repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
