/*
 * Binds edit widgets to the columns of a RegistroEditavel's maintenance record, keeping one
 * Vinculo per widget with its field, its editor, an optional lookup container, the value held when
 * the field was entered and whether its typed text failed to parse. Typing flows through digitado
 * or escolhido into registro->DefineValor, and record changes flow back through the
 * ConjuntoRegistros signals into mostra. The 'mostrando' flag breaks the loop between these two
 * directions. Focus events caught by eventFilter drive deixado, which emits campoDeixado and runs
 * the definition's aoSairDoCampo hook, and Confere reports the first unparsable text before a
 * save.
 */
#include "VinculoCampos.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "FiltrosEdicao.h"
#include "Mascaras.h"
#include "Mensagens.h"
#include "RegistroEditavel.h"
#include "Telas.h"
#include "Validacoes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

VinculoCampos::VinculoCampos(RegistroEditavel *r, QObject *parent)
    : QObject(parent), registro(r)
{
    // Any change of the whole set redisplays every editor; a single column's change redisplays
    // only the editors bound to that column, with names compared case-insensitively.
    connect(registro->Manutencao(), &ConjuntoRegistros::mudou, this, &VinculoCampos::Atualiza);
    connect(registro->Manutencao(), &ConjuntoRegistros::valorMudou, this, [this](const QString &coluna) {
        for (Vinculo &v : vinculos)
            if (v.campo.Nome().compare(coluna, Qt::CaseInsensitive) == 0)
                mostra(v);
    });
}

QWidget *VinculoCampos::CriaEditor(const CampoCadastro &campo, QWidget *pai)
{
    QWidget *w = nullptr;
    // There is no default branch: an editor kind not listed leaves w null, and Vincula then
    // returns without binding anything.
    switch (campo.editor) {
    case CampoCadastro::Editor::Memo: {
        auto *m = new QPlainTextEdit(pai);
        m->setTabChangesFocus(true);
        m->setMinimumHeight(m->fontMetrics().height() * 4);
        w = m;
        break;
    }
    case CampoCadastro::Editor::Lista: {
        auto *c = new QComboBox(pai);
        // The empty first item, whose data is also empty, stands for "no value": mostra falls back
        // to index 0 for a value not in the list, and escolhido turns the empty data into a null
        // value.
        c->addItem(QString(), QString());
        for (const auto &o : campo.opcoes)
            c->addItem(o.second, o.first);
        w = c;
        break;
    }
    case CampoCadastro::Editor::Marca:
        w = new QCheckBox(campo.Rotulo(), pai);
        break;
    case CampoCadastro::Editor::Busca: {
        // The lookup's code line edit is bound as a plain Linha field of the same column, so it
        // gets all the line-edit handling, and the lookup itself is returned without reaching the
        // final Vincula.
        auto *b = new CampoBusca(campo.busca, pai, registro->Banco());
        CampoCadastro codigo = campo;
        codigo.editor = CampoCadastro::Editor::Linha;
        Vincula(b->Codigo(), codigo);
        // Vincula has just appended the code editor's binding, so this marks the lookup as its
        // container for Conteiner and Dispoe.
        vinculos.last().conteiner = b;
        b->Vincula(registro, campo.Nome());
        // a code that names no row is refused as the field is left
        connect(this, &VinculoCampos::campoDeixado, b, [this, b, coluna = campo.Nome()](const QString &c) {
            // The check runs only for this lookup's column and only while the record is pending.
            if (c.compare(coluna, Qt::CaseInsensitive) == 0 && registro->Manutencao()->Pendente())
                b->Confere();
        });
        // a code chosen in the dialog is checked as if typed and the field left
        connect(b, &CampoBusca::escolhido, this, [this, editor = b->Codigo()] {
            // The binding is found again by the code editor's pointer, so deixado compares with
            // the value held on entry and does not fire when nothing changed.
            if (Vinculo *v = vinculoDe(editor))
                deixado(*v);
        });
        return b;
    }
    case CampoCadastro::Editor::Linha: {
        auto *e = new QLineEdit(pai);
        // For example, a width of 10 gives a minimum of averageCharWidth*12+8 pixels. A missing
        // width counts as 20, and fields under 40 characters get a fixed width while wider ones
        // may stretch.
        const int largura = campo.coluna.largura > 0 ? campo.coluna.largura : 20;
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * (largura + 2) + 8);
        if (largura < 40)
            e->setMaximumWidth(e->minimumWidth());
        w = e;
        break;
    }
    }
    Vincula(w, campo);
    return w;
}

void VinculoCampos::Vincula(QWidget *editor, const CampoCadastro &campo)
{
    if (!editor)
        return;
    // Editors carry their column name, and labels are tied to them through Editor(Nome).
    editor->setObjectName(campo.Nome());
    if (!campo.dica.isEmpty())
        editor->setToolTip(campo.dica);
    Vinculo v;
    v.campo = campo;
    v.editor = editor;
    vinculos.append(v);
    const QString coluna = campo.Nome();
    const TipoDado tipo = campo.coluna.tipo;

    if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        if (campo.tamanho > 0)
            e->setMaxLength(campo.tamanho);
        if (!campo.mascara.isEmpty())
            DefineMascara(e, campo.mascara);
        // Numeric columns are right-aligned, and their key filter depends on the column's type.
        if (ColunaRegistro::Numerico(tipo)) {
            e->setAlignment(Qt::AlignRight);
            AnexaFiltraTecla(e, ColunaRegistro::TipoTecla(tipo));
        }
        // A read-only edit also takes no focus, so eventFilter never sees it enter or leave.
        if (campo.somenteLeitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        // textEdited fires for the user's edits only, so the setText calls in mostra do not come
        // back here. A case conversion keeps the cursor where it was: typing "ab" with maiusculas
        // shows "AB" with the cursor still at 2.
        connect(e, &QLineEdit::textEdited, this,
                [this, e, coluna, maiusculas = campo.maiusculas, minusculas = campo.minusculas](const QString &t) {
            const QString convertido = maiusculas ? t.toUpper() : minusculas ? t.toLower() : t;
            if (convertido != t) {
                const int cursor = e->cursorPosition();
                e->setText(convertido);
                e->setCursorPosition(cursor);
            }
            digitado(coluna, e->text());
        });
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(editor)) {
        m->setReadOnly(campo.somenteLeitura);
        // textChanged also fires for setPlainText, so text written by mostra is not stored back as
        // if it were typed.
        connect(m, &QPlainTextEdit::textChanged, this, [this, m, coluna] {
            if (!mostrando)
                digitado(coluna, m->toPlainText());
        });
    } else if (auto *c = qobject_cast<QComboBox *>(editor)) {
        // a choice runs the field's checks at once, as a code chosen in a lookup dialog does
        connect(c, &QComboBox::activated, this, [this, c, coluna](int i) {
            escolhido(coluna, c->itemData(i));
            if (Vinculo *v = vinculoDe(c))
                deixado(*v);
        });
    } else if (auto *k = qobject_cast<QCheckBox *>(editor)) {
        // The stored value is the field's own 'marcado' or 'desmarcado' text, not a boolean.
        connect(k, &QCheckBox::clicked, this, [this, coluna, campo](bool marcado) {
            escolhido(coluna, marcado ? campo.marcado : campo.desmarcado);
        });
    }
    // The filter sees the editor's focus changes, which drive the entry snapshot and deixado.
    editor->installEventFilter(this);
    // The new editor shows the record's current value at once.
    mostra(vinculos.last());
}

QWidget *VinculoCampos::Editor(const QString &coluna) const
{
    for (const Vinculo &v : vinculos)
        if (v.campo.Nome().compare(coluna, Qt::CaseInsensitive) == 0)
            return v.editor;
    return nullptr;
}

QWidget *VinculoCampos::Conteiner(const QString &coluna) const
{
    for (const Vinculo &v : vinculos)
        if (v.campo.Nome().compare(coluna, Qt::CaseInsensitive) == 0)
            return v.conteiner ? v.conteiner : v.editor;
    return nullptr;
}

QList<QWidget *> VinculoCampos::Editores() const
{
    QList<QWidget *> l;
    for (const Vinculo &v : vinculos)
        if (v.editor)
            l << v.editor;
    return l;
}

VinculoCampos::Vinculo *VinculoCampos::vinculoDe(QObject *editor)
{
    for (Vinculo &v : vinculos)
        if (v.editor == editor)
            return &v;
    return nullptr;
}

// Only the first binding with exactly this column name is used; this match is case-sensitive,
// unlike the other lookups.
void VinculoCampos::digitado(const QString &coluna, const QString &texto)
{
    for (Vinculo &v : vinculos) {
        if (v.campo.Nome() != coluna)
            continue;
        bool ok = false;
        const QVariant valor = ColunaRegistro::Le(texto, v.campo.coluna.tipo, v.campo.coluna.decimais, &ok);
        // Text that does not parse stores a null value and is remembered as invalid, so mostra
        // keeps the text on screen and Confere reports it later.
        v.invalido = !ok;
        // The flag makes the valorMudou reaction to this write skip mostra, so the text being
        // typed is not rewritten under the cursor.
        mostrando = true;
        registro->DefineValor(coluna, ok ? valor : QVariant());
        mostrando = false;
        return;
    }
}

void VinculoCampos::escolhido(const QString &coluna, const QVariant &valor)
{
    // An empty choice, such as the blank list item, is stored as null.
    registro->DefineValor(coluna, valor.toString().isEmpty() ? QVariant() : valor);
}

void VinculoCampos::mostra(Vinculo &v)
{
    // Redisplay is skipped while a value typed here is being stored, and a nested call is skipped
    // too.
    if (!v.editor || mostrando)
        return;
    mostrando = true;
    const QVariant valor = registro->Valor(v.campo.Nome());
    const QString texto = ColunaRegistro::TextoEdicao(valor, v.campo.coluna.tipo, v.campo.coluna.decimais);
    if (auto *e = qobject_cast<QLineEdit *>(v.editor)) {
        // The typed text that failed to parse stays in the field until Confere reports it.
        if (v.invalido && valor.isNull() && registro->Manutencao()->Pendente()) {
            // keeps what was typed: Confere tells about it at save time
        } else if (!v.campo.formato.isEmpty() && ColunaRegistro::Numerico(v.campo.coluna.tipo) && !e->hasFocus()) {
            // a display format while the field is not being edited
            const QString formatado = ColunaRegistro::FormataNumero(valor, v.campo.formato);
            // The formatted text is shown only when the field has no focus. Because eventFilter
            // calls mostra on every focus change, the field switches between formatted and plain
            // text.
            if (e->text() != formatado)
                e->setText(formatado);
            v.invalido = false;
        } else {
            // an edit already showing this value keeps its text and cursor (a masked
            // edit shows an empty value with its literals)
            bool ok = false;
            // The text already shown is parsed and compared: if it stands for the same value, it
            // is left alone and the cursor does not jump while typing.
            const QVariant mostrado = ColunaRegistro::Le(e->text(), v.campo.coluna.tipo, v.campo.coluna.decimais, &ok);
            const bool igual = ok && mostrado.isNull() == valor.isNull()
                               && (valor.isNull() || ColunaRegistro::TextoEdicao(mostrado, v.campo.coluna.tipo,
                                                                                 v.campo.coluna.decimais) == texto);
            // A masked edit shows its literals even when empty, so only unmasked edits are also
            // rewritten when their text differs literally.
            if (!igual || (e->inputMask().isEmpty() && e->text() != texto))
                e->setText(texto);
            v.invalido = false;
        }
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.editor)) {
        if (m->toPlainText() != texto)
            m->setPlainText(texto);
    } else if (auto *c = qobject_cast<QComboBox *>(v.editor)) {
        // The value is matched against the item data as text, and an unknown value selects the
        // blank first item.
        const int i = c->findData(valor.toString());
        c->setCurrentIndex(i < 0 ? 0 : i);
    } else if (auto *k = qobject_cast<QCheckBox *>(v.editor)) {
        // The box is checked only when the value equals the field's 'marcado' text; any other
        // value, null included, leaves it unchecked.
        k->setChecked(valor.toString() == v.campo.marcado);
    }
    mostrando = false;
}

void VinculoCampos::Atualiza()
{
    for (Vinculo &v : vinculos)
        mostra(v);
}

// Only the first invalid binding is reported. Non-line editors are checked with an empty text, and
// for dates ValidaData itself shows why the text is not a date.
bool VinculoCampos::Confere()
{
    for (Vinculo &v : vinculos) {
        if (!v.invalido || !v.editor)
            continue;
        const auto *e = qobject_cast<QLineEdit *>(v.editor);
        const QString texto = e ? e->text() : QString();
        const TipoDado tipo = v.campo.coluna.tipo;
        if (tipo == TipoDado::Data || tipo == TipoDado::DataHora)
            ValidaData(texto, true, true, false, true);
        else
            MsgAviso(texto + QStringLiteral(" não é um valor válido para ") + v.campo.Rotulo() + QStringLiteral(" !"));
        // The focus moves to the field so the user can correct it, and false stops the save.
        registro->Foco(v.campo.Nome());
        return false;
    }
    return true;
}

bool VinculoCampos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        Vinculo *v = vinculoDe(objeto);
        if (v && v->editor) {
            const bool entrando = evento->type() == QEvent::FocusIn;
            if (!v->campo.somenteLeitura)
                CorFoco(v->editor, entrando);
            // The entry value is the reference deixado later compares against.
            if (entrando)
                v->aoEntrar = registro->Valor(v->campo.Nome());
            else
                deixado(*v);
            // a field with a display format shows the plain value while it is edited
            if (!v->campo.formato.isEmpty() && v->editor)
                mostra(*v);
        }
    }
    // The event is never consumed, so the widget still handles its own focus.
    return QObject::eventFilter(objeto, evento);
}

void VinculoCampos::CriaEditores(QWidget *painel, const DefinicaoCadastro &d)
{
    for (const CampoCadastro &c : d.campos) {
        // A check box carries its own caption, so it gets no separate label.
        CriaEditor(c, painel);
        if (c.editor == CampoCadastro::Editor::Marca)
            continue;
        auto *r = new QLabel(c.Rotulo(), painel);
        // Dispoe finds each label again by this "lb" + column name.
        r->setObjectName(QStringLiteral("lb") + c.Nome());
        r->setBuddy(Editor(c.Nome()));
    }
    if (!d.disposicaoPropria)
        Dispoe(painel, d.campos, d.linhas);
}

void VinculoCampos::Dispoe(QWidget *painel, const QList<CampoCadastro> &campos, const QList<QStringList> &linhas)
{
    auto *g = new QGridLayout(painel);
    g->setContentsMargins(10, 10, 10, 10);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    auto rotulo = [painel](const QString &c) {
        return painel->findChild<QLabel *>(QStringLiteral("lb") + c, Qt::FindDirectChildrenOnly);
    };
    auto campo = [&campos](const QString &c) -> const CampoCadastro * {
        for (const CampoCadastro &k : campos)
            if (k.Nome().compare(c, Qt::CaseInsensitive) == 0)
                return &k;
        return nullptr;
    };
    // Without explicit rows, each field gets a row of its own.
    QList<QStringList> l = linhas;
    if (l.isEmpty())
        for (const CampoCadastro &c : campos)
            l << QStringList{c.Nome()};
    // Each field takes two grid columns, one for its label and one for its editor. For the rows
    // ["A","B","C"] and ["D"] the width is 6, and D's editor then spans 6-0-1=5 columns up to the
    // last one.
    int largura = 0;
    for (const QStringList &r : std::as_const(l))
        largura = qMax(largura, int(r.size()) * 2);
    for (int linha = 0; linha < l.size(); ++linha) {
        int coluna = 0;
        for (const QString &c : l.at(linha)) {
            const CampoCadastro *k = campo(c);
            QWidget *w = Conteiner(c);
            // A name with no field or no widget is skipped without taking up columns, so the next
            // field moves into its place.
            if (!k || !w)
                continue;
            const bool memo = k->editor == CampoCadastro::Editor::Memo;
            const bool ultimo = c == l.at(linha).last();
            if (k->editor == CampoCadastro::Editor::Marca) {
                // A check box sits in the editor column, its label column left empty.
                g->addWidget(w, linha, coluna + 1);
            } else {
                if (QLabel *r = rotulo(c))
                    g->addWidget(r, linha, coluna, Qt::AlignRight | (memo ? Qt::AlignTop : Qt::AlignVCenter));
                const int vao = ultimo ? largura - coluna - 1 : 1;
                // Only the last field of a row spans the remaining columns; a memo fills its
                // cells, and other editors keep their own width at the left.
                g->addWidget(w, linha, coluna + 1, 1, vao, memo ? Qt::Alignment() : Qt::AlignLeft);
            }
            coluna += 2;
        }
    }
    // The last column and an empty row below the last one absorb spare space, keeping the fields
    // at the top left.
    g->setColumnStretch(largura - 1, 1);
    g->setRowStretch(l.size(), 1);
}

void VinculoCampos::deixado(Vinculo &v)
{
    const QVariant agora = registro->Valor(v.campo.Nome());
    // Nothing happens outside a pending edit, or when the value is unchanged in both null-ness and
    // content; leaving a field that was entered null and is still null does nothing.
    if (!registro->Manutencao()->Pendente() || (agora.isNull() == v.aoEntrar.isNull() && agora == v.aoEntrar))
        return;
    const QString coluna = v.campo.Nome();
    // The snapshot moves to the new value, so a list choice followed by leaving the field does not
    // run the checks twice.
    v.aoEntrar = agora;
    emit campoDeixado(coluna);
    // The definition's hook is optional.
    if (registro->Definicao().aoSairDoCampo)
        registro->Definicao().aoSairDoCampo(*registro, coluna);
}
