#pragma once

#include <QWidget>

// A lowered line along the top or the bottom edge of its rectangle, to divide a form.
class TBevel : public QWidget {
public:
    enum class TBevelShape { TopLine, BottomLine };

    explicit TBevel(TBevelShape shape, QWidget* parent = nullptr);
    TBevelShape Shape() const { return shape_; }
    // Where the line lies in the parent: the two pixel rows along the edge; the rest of the
    // rectangle shows nothing.
    QRect LineGeometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape shape_;
};
