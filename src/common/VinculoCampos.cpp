#include "VinculoCampos.h"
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
#include <QLineEdit>
#include <QPlainTextEdit>

VinculoCampos::VinculoCampos(RegistroEditavel *r, QObject *parent)
    : QObject(parent), registro(r)
{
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
        c->addItem(QString(), QString());
        for (const auto &o : campo.opcoes)
            c->addItem(o.second, o.first);
        w = c;
        break;
    }
    case CampoCadastro::Editor::Marca:
        w = new QCheckBox(campo.Rotulo(), pai);
        break;
    case CampoCadastro::Editor::Linha: {
        auto *e = new QLineEdit(pai);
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
        if (ColunaRegistro::Numerico(tipo)) {
            e->setAlignment(Qt::AlignRight);
            AnexaFiltraTecla(e, ColunaRegistro::TipoTecla(tipo));
        }
        if (campo.somenteLeitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        connect(e, &QLineEdit::textEdited, this, [this, e, coluna, maiusculas = campo.maiusculas](const QString &t) {
            if (maiusculas && t != t.toUpper()) {
                const int cursor = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(cursor);
            }
            digitado(coluna, e->text());
        });
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(editor)) {
        m->setReadOnly(campo.somenteLeitura);
        connect(m, &QPlainTextEdit::textChanged, this, [this, m, coluna] {
            if (!mostrando)
                digitado(coluna, m->toPlainText());
        });
    } else if (auto *c = qobject_cast<QComboBox *>(editor)) {
        connect(c, &QComboBox::activated, this, [this, c, coluna](int i) { escolhido(coluna, c->itemData(i)); });
    } else if (auto *k = qobject_cast<QCheckBox *>(editor)) {
        connect(k, &QCheckBox::clicked, this, [this, coluna, campo](bool marcado) {
            escolhido(coluna, marcado ? campo.marcado : campo.desmarcado);
        });
    }
    editor->installEventFilter(this);
    mostra(vinculos.last());
}

QWidget *VinculoCampos::Editor(const QString &coluna) const
{
    for (const Vinculo &v : vinculos)
        if (v.campo.Nome().compare(coluna, Qt::CaseInsensitive) == 0)
            return v.editor;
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

void VinculoCampos::digitado(const QString &coluna, const QString &texto)
{
    for (Vinculo &v : vinculos) {
        if (v.campo.Nome() != coluna)
            continue;
        bool ok = false;
        const QVariant valor = ColunaRegistro::Le(texto, v.campo.coluna.tipo, v.campo.coluna.decimais, &ok);
        v.invalido = !ok;
        mostrando = true;
        registro->DefineValor(coluna, ok ? valor : QVariant());
        mostrando = false;
        return;
    }
}

void VinculoCampos::escolhido(const QString &coluna, const QVariant &valor)
{
    registro->DefineValor(coluna, valor.toString().isEmpty() ? QVariant() : valor);
}

void VinculoCampos::mostra(Vinculo &v)
{
    if (!v.editor || mostrando)
        return;
    mostrando = true;
    const QVariant valor = registro->Valor(v.campo.Nome());
    const QString texto = ColunaRegistro::TextoEdicao(valor, v.campo.coluna.tipo, v.campo.coluna.decimais);
    if (auto *e = qobject_cast<QLineEdit *>(v.editor)) {
        if (v.invalido && valor.isNull() && registro->Manutencao()->Pendente()) {
            // keeps what was typed: Confere tells about it at save time
        } else {
            // an edit already showing this value keeps its text and cursor (a masked
            // edit shows an empty value with its literals)
            bool ok = false;
            const QVariant mostrado = ColunaRegistro::Le(e->text(), v.campo.coluna.tipo, v.campo.coluna.decimais, &ok);
            const bool igual = ok && mostrado.isNull() == valor.isNull()
                               && (valor.isNull() || ColunaRegistro::TextoEdicao(mostrado, v.campo.coluna.tipo,
                                                                                 v.campo.coluna.decimais) == texto);
            if (!igual || (e->inputMask().isEmpty() && e->text() != texto))
                e->setText(texto);
            v.invalido = false;
        }
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.editor)) {
        if (m->toPlainText() != texto)
            m->setPlainText(texto);
    } else if (auto *c = qobject_cast<QComboBox *>(v.editor)) {
        const int i = c->findData(valor.toString());
        c->setCurrentIndex(i < 0 ? 0 : i);
    } else if (auto *k = qobject_cast<QCheckBox *>(v.editor)) {
        k->setChecked(valor.toString() == v.campo.marcado);
    }
    mostrando = false;
}

void VinculoCampos::Atualiza()
{
    for (Vinculo &v : vinculos)
        mostra(v);
}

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
            const QVariant agora = registro->Valor(v->campo.Nome());
            if (entrando) {
                v->aoEntrar = agora;
            } else if (registro->Manutencao()->Pendente() && registro->Definicao().aoSairDoCampo
                       && (agora.isNull() != v->aoEntrar.isNull() || agora != v->aoEntrar)) {
                const QString coluna = v->campo.Nome();
                v->aoEntrar = agora;
                registro->Definicao().aoSairDoCampo(*registro, coluna);
            }
        }
    }
    return QObject::eventFilter(objeto, evento);
}
