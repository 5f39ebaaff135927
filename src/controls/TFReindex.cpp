/*
 * Shows the state kept by the Progress base in a small window. start and finish open and close the
 * window around an operation. Each change the base reports lands in changed, which copies the
 * caption, text and gauge values and pushes a repaint at once.
 */
#include "TFReindex.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFReindex::TFReindex(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FReindex"));
    // No close button appears in the title bar; closing is also refused in closeEvent and reject
    // while an operation is open.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("ReindGauge"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_gauge);
    setMinimumWidth(400);
}

void TFReindex::start(const QString& caption, const QString& text, int position, int maximum)
{
    Progress::start(caption, text, position, maximum);
    show();
    changed();
}

void TFReindex::finish()
{
    Progress::finish();
    hide();
}

void TFReindex::changed()
{
    if (!isOpen()) {
        hide(); // finished, or closed after an error
        return;
    }
    setWindowTitle(caption());
    m_label->setText(text());
    m_gauge->setMaximum(maximum());
    m_gauge->setValue(position());
    if (isVisible()) {
        repaint();
        // User input stays excluded, so clicks cannot start other work in the middle of the
        // operation.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TFReindex::closeEvent(QCloseEvent* event)
{
    if (isOpen())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFReindex::reject()
{
    if (!isOpen())
        QDialog::reject();
}
