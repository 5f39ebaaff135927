/*
 * Lays out the strip below a view, the record navigator, a stretch, the export button and the
 * close button from left to right, and passes each button's click on as the panel's own signal.
 * The close button's size and caption follow the panel's width.
 */
#include "BottomPanel.h"

#include "RecordNavigator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

BottomPanel::BottomPanel(QWidget* parent) : QWidget(parent)
{
    m_navigator = new RecordNavigator(this);
    m_export = new QPushButton(QStringLiteral("Export do súboru"), this);
    m_close = new QPushButton(this);
    m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_navigator);
    layout->addStretch(1);
    layout->addWidget(m_export);
    layout->addWidget(m_close);
    connect(m_export, &QPushButton::clicked, this, &BottomPanel::exportClicked);
    connect(m_close, &QPushButton::clicked, this, &BottomPanel::closeClicked);
    // Called here so the first layout already uses the size chosen for the starting width; later
    // calls come from resizeEvent.
    fitCloseButton();
}

void BottomPanel::setDataSet(DataSet* dataSet)
{
    m_navigator->setDataSet(dataSet);
}

void BottomPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitCloseButton();
}

void BottomPanel::fitCloseButton()
{
    if (width() <= 230) {
        m_close->setText(QString());
        m_close->setFixedWidth(25);
    } else {
        m_close->setText(QStringLiteral("  Zavri"));
        m_close->setFixedWidth(75);
    }
}
