#pragma once

#include "imageelement.h"
#include "listbox.h"
#include "sectionwindow.h"

class ContentStore;
class DragHandle;
class Frame;
class GraphicalButton;
class ImageElement;
class PictureArea;
class QAction;
class QMenu;
class RichTextBox;

// The specimen viewer "Препараты": the micro and macro lists, the picture of
// the chosen specimen, which the student zooms, centres and drags, and its
// description.
class ViewerWindow final : public SectionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerWindow)

public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // imPressX, imPressY: the last left press on the picture. They belong to
    // the run, not to one visit: closing the window keeps them.
    static PressPoint& imPress();

    // The picture commands; a button and its popup item run the same one.
    void zoomIn();
    void zoomOut();
    void centrePicture();

    // The controls, named as in the layout.
    GraphicalButton* Option1 = nullptr;
    GraphicalButton* Option2 = nullptr;
    GraphicalButton* BtnEnh3 = nullptr;
    GraphicalButton* BtnEnh1 = nullptr;
    GraphicalButton* BtnEnh2 = nullptr;
    GraphicalButton* Command1 = nullptr; // Словарь
    GraphicalButton* Command2 = nullptr; // Сокращения
    ListBox* ListMicro = nullptr;
    ListBox* ListMacro = nullptr;
    PictureArea* PictMain = nullptr;
    ImageElement* imMain = nullptr;
    Frame* Frame1 = nullptr;
    RichTextBox* text1 = nullptr;
    DragHandle* pic1 = nullptr;

    // The two hidden menus, shown only as popups.
    QMenu* menu = nullptr;
    QAction* Blije = nullptr;
    QAction* dalshe = nullptr;
    QAction* cherta = nullptr;
    QAction* centre = nullptr;
    // Shown by a right press in the description pane, or its menu keys.
    QMenu* slovar = nullptr;
    QAction* posmotret = nullptr;

    // Opens the dictionary with the description's selected text in its search
    // box, exactly as selected, and waits until the dictionary is closed.
    void lookUp();
    // The text last sent to the dictionary.
    QString lookupText() const;

private:
    void showMicro();
    void showMacro();
    void choose(const ListBox* list, ContentStore& store);

    QString m_lookupText;
};
