// The "do" and "donocase" lexers of the Do-file Editor: the editing
// component's custom-lexer interface over the toolkit-free lexer and folder
// (gui/models/doeditor/do_lexer.h). Styles are set run by run, fold levels
// with SCI_SETFOLDLEVEL; the word lists reach the component with
// SCI_SETKEYWORDS 0 and 1.
#pragma once

#include <Qsci/qscilexercustom.h>

#include "gui/models/doeditor/do_lexer.h"

class qt_do_lexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit qt_do_lexer(bool nocase, QObject* parent = nullptr);
    const char* language() const override;
    QString description(int style) const override;
    const char* keywords(int set) const override;
    void styleText(int start, int end) override;
    // Folding on or off, and the folder's switches.
    void set_folding(bool on) { fold_ = on; }

private:
    bool nocase_;
    bool fold_ = true;
    do_fold_props props_{0, 1, 1};
};
