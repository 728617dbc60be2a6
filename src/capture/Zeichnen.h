#pragma once
// "Entwässerungsschema erstellen": the drawing editor of the drainage scheme
// on a sheet of 842 x 595 pixels. Each shape is drawn with the mouse as a
// pending shape on an overlay, then taken into the sheet ("Übernehmen") or
// dropped ("Abbrechen") through a pop-up menu. The export writes the sheet as
// a JPEG into the template folder and shows it in the drainage plan viewer.
#include "widgets/FormBase.h"
#include "capture/SchemeDrawing.h"

#include <array>

class QComboBox;
class QToolButton;

namespace rendal {

class TZeichnenForm;

// The drawing area PaintBox1: shows the sheet with the pending shape over it
// and hands the mouse to the editor.
class SchemeCanvas : public QWidget {
public:
    explicit SchemeCanvas(TZeichnenForm &editor);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TZeichnenForm &editor_;
};

class TZeichnenForm : public FormBase {
public:
    explicit TZeichnenForm(AppContext &ctx);

    QToolButton *NewButton, *OpenButton, *SaveButton, *ExitButton;
    QToolButton *PenButton, *LineButton, *RectButton, *CircleButton, *ElipseButton, *TextButton;
    QToolButton *PenColorButton, *BrushColorButton;
    QComboBox *ComboBox1;  // "Linienart:"
    QComboBox *ComboBox2;  // "Füllmuster:"
    SchemeCanvas *PaintBox1;
    QToolButton *SpeedButton(int n) const { return speedButtons_.at(n - 1); }

    // Editor state; it lives as long as the program.
    int drawingTool = 1;
    DrawingStyle style;
    bool dragging = false;
    QPoint anchorPoint, lastPoint;
    QString drawingText;
    QImage sheet;    // Image1: everything accepted so far
    QImage pending;  // the pending shape, transparent elsewhere
    // What the drawing area shows: the sheet with the pending shape on it.
    QImage shownPicture() const;
    // The exported scheme file: template folder + "/TempImageZeichnung.jpg".
    QString exportFile() const;

    void PenButtonClick() { setTool(1); }
    void LineButtonClick() { setTool(2); }
    void RectButtonClick() { setTool(3); }
    void CircleButtonClick() { setTool(4); }
    void ElipseButtonClick() { setTool(5); }
    void TextButtonClick();
    // SpeedButton1Click .. SpeedButton14Click: the symbol tools.
    void SpeedButtonClick(int n);
    void PenColorButtonClick();
    void BrushColorButtonClick();
    void ComboBox1Change();
    void ComboBox2Change();
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Image1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void bernehen1Click();
    void Abbrechen1Click();
    void NewButtonClick();
    void OpenButtonClick();
    void SaveButtonClick();
    void ExitButtonClick() { close(); }

    // Tool numbers of the symbol buttons, in button order (the sixth and
    // seventh cross: sampling shaft 13, floor inlet 12).
    static constexpr std::array<int, 14> SymbolTools = {7, 8, 9, 10, 11, 13, 12, 14, 15, 16, 17, 18, 19, 20};

private:
    void setTool(int tool);
    void drawPreview(QPoint point);
    void showColour(QToolButton *button, const QColor &colour);
    std::array<QToolButton *, 14> speedButtons_{};
};

} // namespace rendal
