#pragma once

#include "VBVariant.h"

#include <QWidget>

class QTabBar;

// The tab strip control: a row of tabs over a framed client area. The strip holds no pages;
// a dialog lays its page containers (siblings of the strip) over the client area and brings the
// page of the selected tab to the front. Tabs are numbered from 1 and may carry a key; keys
// compare without regard to case.
class VBTabStripControl : public QWidget
{
    Q_OBJECT

public:
    explicit VBTabStripControl(QWidget *parent = nullptr);

    int TabCount() const;
    // Raises Key is not unique in collection (35602) for a key already taken.
    void AddTab(const QString &sKey, const QString &sCaption);
    void ClearTabs();
    QString TabKey(int index) const;
    QString TabCaption(int index) const;
    // The number of the tab that a number or a key names; 0 when no tab answers to it.
    int FindTab(const VBVariant &vItem) const;
    // The selected tab's number; 0 when there is none.
    int SelectedIndex() const;
    // Selects a tab by number and raises Click, as a user's click does; raises Index out of
    // bounds (35600) for a number that is no tab.
    void SetSelectedIndex(int index);

    // The client area under the tabs in twips, in the coordinates of the strip's container;
    // width and height are negative while the strip is too small to have one.
    double ClientLeft() const;
    double ClientTop() const;
    double ClientWidth() const;
    double ClientHeight() const;

    QTabBar *TabBar() const { return m_bar; }

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int BarHeight() const;
    QRect ClientRect() const; // pixels, in the strip's own coordinates

    QTabBar *m_bar;
};
