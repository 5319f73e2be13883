#pragma once

#include <QIcon>
#include <QWidget>

// An image control that shows an icon at its natural size. The icon holds a
// drawing for each device pixel ratio the program ships (1, 1.5 and 2); each
// paint picks the one for the device it paints on, so the picture stays crisp
// wherever the window goes, and at a ratio of 1 it is the exact drawing.
class IconPicture : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconPicture)

public:
    IconPicture(const QIcon& icon, const QSize& size, QWidget* parent = nullptr);
    ~IconPicture() override;

    QIcon icon() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
