/*
 * A Qt Test suite that drives the selection dialog `TFormSelTiposTeste` against a fresh test
 * database. `init` seeds eight rows, enters a test session and installs a `MensageiroRoteiro` that
 * records messages. `cleanup` tears these down and clears `Sistema::ModoTeste`. Dialogs opened by
 * the blocking `AbreSelecao` are scripted through `noProximoModal`, so its callback must be armed
 * before that call. The tests check four things: the codes listed, the returned
 * `ResultadoSelecao`, the exchange slots `Sessao::AreaTroca`, and the permission requests. Most
 * rows also require that no message was shown.
 */
#include "AmbienteTeste.h"
#include "BancoTeste.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "ContratoSelecao.h"
#include "GradeRegistros.h"
#include "MensageiroRoteiro.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "Sistema.h"
#include "TFrameDBToolBar.h"
#include "TelaTiposTeste.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The selection dialog on both engines: its conditions by column kind, the exchange
// slots it fills, "C&adastrar" into the registry, and a code box that opens it.
class TstSelecao : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<AmbienteTeste> ambiente;
    // The permission requests the test environment recorded, in order; `cadastrar` compares the
    // whole list.
    const QStringList &pedidos() const { return ambiente->direitos.pedidos; }
    QSqlDatabase db() { return banco->db; }
    // Reads `TTCodigo` from every row of the dialog's list model and sorts the codes, so the
    // comparisons do not depend on the listing's order.
    static QList<qint64> codigos(TFormSel *s);

private slots:
    void init();
    void cleanup();
    void condicoes_data();
    void condicoes();
    void contrato_data();
    void contrato();
    void cadastrar_data();
    void cadastrar();
    void abreSozinha_data();
    void abreSozinha();
    void buscaAceitaTodoCaractere_data();
    void buscaAceitaTodoCaractere();
};

namespace {

// Polls every 20 ms for a visible modal widget other than `exceto`. On the first one it stops and
// schedules deletion of its parentless timer before running `acao`. Stopping first matters because
// `acao` usually clicks something that opens or closes a modal loop, and a still-running timer
// would fire again inside it. A callback whose modal never appears keeps polling, and
// `abreSozinha` relies on that to catch a later open. Passing the current dialog as `exceto` lets
// a nested call wait for a second dialog without firing on the first.
void noProximoModal(std::function<void(QWidget *)> acao, QWidget *exceto = nullptr)
{
    auto *t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, acao, exceto] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == exceto || !w->isVisible())
            return;
        t->stop();
        t->deleteLater();
        acao(w);
    });
    t->start();
}

// Types a text key by key, accented letters included (QTest::keyClicks knows only the
// keys of a plain ASCII keyboard).
void digita(QWidget *w, const QString &texto)
{
    // The target receives the original character as the event text, which is what a line edit
    // inserts. The key code is just the upper-cased code point.
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The active modal widget may be the dialog itself or a window holding it. Returns null when
// neither holds a `TFormSel`.
TFormSel *dialogoDe(QWidget *w)
{
    auto *s = qobject_cast<TFormSel *>(w);
    return s ? s : w->findChild<TFormSel *>();
}

} // namespace

// Each row of `Insere` reads code|description|value|status, and status is A or I. The mix of
// inactive rows (5, 12) and near-equal values is what `condicoes` filters on.
void TstSelecao::init()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(db()));
    QVERIFY(TiposTeste::CriaTabelas(db()));
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|CANETA AZUL|10.494|A"), QStringLiteral("2|CANETA PRETA|10.495|A"),
                                      QStringLiteral("3|LÁPIS|10.5|A"), QStringLiteral("4|BORRACHA|10.505|A"),
                                      QStringLiteral("5|CANETA VERMELHA|10.506|I"), QStringLiteral("12|RÉGUA|2|I"),
                                      QStringLiteral("112|COLA|3|A"), QStringLiteral("120|CLIPE|4|A")}));
    ambiente = std::make_unique<AmbienteTeste>(QStringLiteral(":"));
    ambiente->Entra(7);
    msg = std::make_unique<MensageiroRoteiro>();
}

// Tears down in the reverse order of `init`, with the database last. `ModoTeste` is cleared here
// because `condicoes` turns it on.
void TstSelecao::cleanup()
{
    msg.reset();
    ambiente.reset();
    Sistema::ModoTeste = false;
    banco.reset();
}

QList<qint64> TstSelecao::codigos(TFormSel *s)
{
    QList<qint64> c;
    const ModeloRegistros *m = s->Lista()->Fonte();
    for (int i = 0; i < m->rowCount(); ++i)
        c << m->Valor(i, m->Coluna(QStringLiteral("TTCodigo"))).toLongLong();
    std::sort(c.begin(), c.end());
    return c;
}

// In description order the active rows run BORRACHA(4), CANETA AZUL(1), CANETA PRETA(2),
// CLIPE(120), COLA(112), LÁPIS(3). "caneta" also matches 5, but 5 is inactive, so only 1 and 2
// remain.
void TstSelecao::condicoes_data()
{
    QTest::addColumn<QString>("coluna");     // title clicked first ("" keeps the description)
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QList<qint64>>("achados");
    QTest::addColumn<qint64>("atual");       // code under the cursor (-1: any)
    QTest::newRow("texto: só os ativos") << "" << false << "caneta" << QList<qint64>{1, 2} << qint64(-1);
    QTest::newRow("texto sem acento") << "" << false << "lapis" << QList<qint64>{3} << qint64(3);
    QTest::newRow("vazio: nada") << "" << false << "" << QList<qint64>{} << qint64(-1);
    // An integer search is an exact match that ignores the status filter: 12 finds the inactive 12
    // but not 112 or 120.
    QTest::newRow("inteiro 12 só o 12, mesmo inativo") << "TTCodigo" << false << "12" << QList<qint64>{12} << qint64(12);
    QTest::newRow("inteiro inválido") << "TTCodigo" << false << "1-2" << QList<qint64>{} << qint64(-1);
    // The value band keeps 10,495, 10,5 and 10,505 (codes 2, 3, 4) and leaves out 10,494 (1) and
    // 10,506 (5). A comma and a dot give the same result.
    QTest::newRow("decimal 10,5 de 10,495 a 10,505") << "TTValor" << false << "10,5" << QList<qint64>{2, 3, 4} << qint64(-1);
    QTest::newRow("decimal com ponto") << "TTValor" << false << "10.5" << QList<qint64>{2, 3, 4} << qint64(-1);
    QTest::newRow("Todos: só os ativos, o cursor no início digitado")
        << "" << true << "cl" << QList<qint64>{1, 2, 3, 4, 112, 120} << qint64(120);
}

void TstSelecao::condicoes()
{
    QFETCH(QString, coluna);
    QFETCH(bool, todos);
    QFETCH(QString, digitado);
    QFETCH(QList<qint64>, achados);
    QFETCH(qint64, atual);
    // The system folder points at a temporary directory and test mode is on, so the dialog's copy
    // of its SQL lands somewhere this test can read.
    QTemporaryDir pasta;
    Sistema::DefinePastaSistema(pasta.path() + QLatin1Char('/'));
    Sistema::ModoTeste = true;

    TFormSelTiposTeste s(db());
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QCOMPARE(s.Painel()->Rotulo()->text(), QStringLiteral("Procurar : Descrição"));
    QTRY_VERIFY_WITH_TIMEOUT(s.Lista()->Aberto(), 1000);   // the first listing, 100 ms after opening
    // The first listing uses an always-false condition, so it is empty until a search runs. It
    // already filters active rows and orders by description.
    QVERIFY(s.Lista()->Sql().endsWith(QLatin1String("where (1 = 2) and (TTStatus = 'A') order by TTDescricao")));
    if (!coluna.isEmpty()) {
        QHeaderView *h = s.Painel()->Grade()->horizontalHeader();
        const int secao = s.Painel()->Grade()->SecaoDaColuna(coluna);
        // Clicks 8 px inside the left edge of the column's header section, at mid height, which
        // switches the search column to that field.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(secao) + 8, h->height() / 2));
        QCOMPARE(s.Pesquisa()->ColunaBusca(), coluna);
    }
    if (todos)
        s.Painel()->CaixaTodos()->click();
    QLineEdit *caixa = s.Painel()->CaixaBusca();
    QTest::keyClicks(caixa, digitado);
    // The search box upper-cases what is typed.
    QCOMPARE(caixa->text(), digitado.toUpper());
    if (!digitado.isEmpty()) {
        // Typing only arms a 1500 ms timer instead of searching at once.
        QVERIFY(s.Painel()->Temporizador()->isActive());
        QCOMPARE(s.Painel()->Temporizador()->interval(), 1500);
    }
    // Runs the search immediately rather than waiting out the timer.
    s.Painel()->Executa();
    QCOMPARE(codigos(&s), achados);
    if (atual >= 0)
        QCOMPARE(s.Lista()->Valor(QStringLiteral("TTCodigo")).toLongLong(), atual);
    // the text that ran is copied in test mode
    QFile copia(pasta.filePath(QStringLiteral("SQL_FormSelecao.SQL")));
    QVERIFY(copia.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(copia.readAll()), s.Lista()->Sql());
    QCOMPARE(msg->mensagens.size(), 0);
}

void TstSelecao::contrato_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("escolhido");
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<QString>("descricao");
    QTest::newRow("Selecionar a linha atual") << "selecionar" << true << qint64(4) << "BORRACHA";
    QTest::newRow("duplo clique seleciona") << "duplo" << true << qint64(1) << "CANETA AZUL";
    QTest::newRow("Selecionar sem linha") << "vazio" << false << qint64(-1) << "";
    QTest::newRow("Cancelar") << "cancelar" << false << qint64(-1) << "";
}

void TstSelecao::contrato()
{
    QFETCH(QString, acao);
    QFETCH(bool, escolhido);
    QFETCH(qint64, codigo);
    QFETCH(QString, descricao);
    Sessao::AreaTroca(1) = 99;   // left by someone else: emptied before the dialog opens
    QVariant slotNoMeio;
    // Armed before `AbreSelecao` blocks. Reading slot 1 here proves it was emptied before the
    // dialog showed.
    noProximoModal([&](QWidget *w) {
        TFormSel *s = dialogoDe(w);
        QVERIFY(s);
        slotNoMeio = Sessao::AreaTroca(1);
        QTRY_VERIFY(s->Lista()->Aberto());
        if (acao != QLatin1String("vazio"))
            s->Painel()->CaixaTodos()->click();
        if (acao == QLatin1String("duplo")) {
            GradeRegistros *g = s->Painel()->Grade();
            const QRect r = g->visualRect(g->model()->index(1, g->SecaoDaColuna(QStringLiteral("TTDescricao"))));
            // A single click first puts the cursor on the row, then the double-click selects it.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        } else if (acao == QLatin1String("cancelar")) {
            s->BotaoCancelar()->click();
        } else {
            s->BotaoSelecionar()->click();
        }
    });
    const ResultadoSelecao r = AbreSelecao(new TFormSelTiposTeste(db()));
    QVERIFY(!slotNoMeio.isValid());
    QCOMPARE(r.escolhido, escolhido);
    QCOMPARE(r.codigo, codigo);
    QCOMPARE(r.valores.value(1).toString(), descricao);
    // All ten exchange slots are empty again once the dialog returns, whichever way it closed.
    for (int i = 1; i <= 10; ++i)
        QVERIFY(!Sessao::AreaTroca(i).isValid());
}

void TstSelecao::cadastrar_data()
{
    QTest::addColumn<bool>("podeVer");
    QTest::newRow("abre o cadastro e devolve o novo código") << true;
    QTest::newRow("sem o direito de abrir o cadastro") << false;
}

void TstSelecao::cadastrar()
{
    QFETCH(bool, podeVer);
    // Refusing "V" denies opening the registry, which in turn means "I" is never asked for.
    if (!podeVer)
        ambiente->direitos.recusadas << QStringLiteral("V");
    QString digitadoNoCadastro;
    bool cadastroAbriu = false;
    // Types "grampo" in the selection dialog, then presses "C&adastrar". When access is allowed, a
    // nested wait (skipping the selection dialog itself) checks that the registry opened on its
    // maintenance page in insert mode with the description prefilled, then saves it and closes it.
    noProximoModal([&](QWidget *w) {
        TFormSel *s = dialogoDe(w);
        QVERIFY(s);
        QTest::keyClicks(s->Painel()->CaixaBusca(), QStringLiteral("grampo"));
        if (podeVer)
            noProximoModal(
                [&](QWidget *cadastro) {
                    cadastroAbriu = true;
                    auto *f = cadastro->findChild<TFormTiposTeste *>();
                    QVERIFY(f);
                    QCOMPARE(f->Paginas()->currentWidget(), f->PaginaManutencao());
                    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
                    digitadoNoCadastro = f->findChild<QLineEdit *>(QStringLiteral("TTDescricao"))->text();
                    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
                    cadastro->close();
                },
                w);
        // The registry opens modally from this click, so the nested callback must already be
        // armed.
        s->BotaoCadastrar()->click();
        if (!podeVer) {
            QVERIFY(s->isVisible());
            s->BotaoCancelar()->click();
        }
    });
    const ResultadoSelecao r = AbreSelecao(new TFormSelTiposTeste(db()));
    QCOMPARE(cadastroAbriu, podeVer);
    const QString tela = TiposTeste::Tela + QLatin1Char(':');
    QStringList esperados{tela + QLatin1Char('V')};
    if (podeVer)
        esperados << tela + QLatin1Char('I');
    // "V" is always requested. "I" follows only when "V" was granted.
    QCOMPARE(pedidos(), esperados);
    QCOMPARE(r.escolhido, podeVer);
    if (podeVer) {
        QCOMPARE(digitadoNoCadastro, QStringLiteral("GRAMPO"));
        // 121 is one above the highest seeded code, 120. The saved row keeps the search text
        // GRAMPO as its description.
        QCOMPARE(r.codigo, qint64(121));
        QCOMPARE(RetornaSql(QStringLiteral("select TTDescricao from TiposTeste where TTCodigo = 121"), db()),
                 QStringLiteral("GRAMPO"));
    }
    QCOMPARE(msg->mensagens.size(), 0);
}

void TstSelecao::abreSozinha_data()
{
    QTest::addColumn<bool>("parametro");
    QTest::addColumn<QString>("textoAntes");
    QTest::addColumn<QString>("textoDepois");
    QTest::newRow("parâmetro ligado, caixa vazia") << true << "" << "4";
    QTest::newRow("parâmetro ligado, caixa preenchida") << true << "12" << "12";
    QTest::newRow("parâmetro desligado") << false << "" << "";
}

void TstSelecao::abreSozinha()
{
    QFETCH(bool, parametro);
    QFETCH(QString, textoAntes);
    QFETCH(QString, textoDepois);
    Sessao::AbreCaixasSelecaoAut = parametro;
    QWidget tela;
    auto *antes = new QLineEdit(&tela);
    DefinicaoBusca b;
    b.tabela = QStringLiteral("TiposTeste");
    b.chave = QStringLiteral("TTCodigo");
    b.nome = QStringLiteral("TTDescricao");
    b.dialogo = [](const QSqlDatabase &banco) { return new TFormSelTiposTeste(banco); };
    auto *campo = new CampoBusca(b, &tela, db());
    QLineEdit *codigo = campo->Codigo();
    QToolButton *botao = campo->Botao();
    codigo->setText(textoAntes);
    auto *l = new QVBoxLayout(&tela);
    l->addWidget(antes);
    l->addWidget(campo);
    QList<qint64> escolhas;
    connect(campo, &CampoBusca::escolhido, this, [&](qint64 c) { escolhas << c; });
    tela.show();
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    antes->setFocus();
    bool abriu = false;
    bool cancela = false;
    noProximoModal([&](QWidget *w) {
        abriu = true;
        TFormSel *s = dialogoDe(w);
        // `cancela` is read by reference. A callback that did not fire on Tab is still polling,
        // and it cancels the dialog when the button opens it below.
        if (cancela) {
            s->BotaoCancelar()->click();
            return;
        }
        QTRY_VERIFY(s->Lista()->Aberto());
        s->Painel()->CaixaTodos()->click();
        s->BotaoSelecionar()->click();
    });
    QTest::keyClick(antes, Qt::Key_Tab);
    // Leaves the focus change time to open and close the dialog before the checks.
    QTest::qWait(300);
    QCOMPARE(abriu, !textoDepois.isEmpty() && textoAntes.isEmpty());
    QCOMPARE(codigo->text(), textoDepois);
    QCOMPARE(escolhas, abriu ? QList<qint64>{4} : QList<qint64>{});
    if (!abriu) {
        // the search button always opens it; "&Cancelar" leaves the box as it was
        cancela = true;
        botao->click();
        QVERIFY(abriu);
        QCOMPARE(codigo->text(), textoDepois);
        QVERIFY(escolhas.isEmpty());
    }
}

void TstSelecao::buscaAceitaTodoCaractere_data()
{
    QTest::addColumn<bool>("dialogo");       // the selection dialog, or the registry's list
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("caixa");      // what the search box holds afterwards
    QTest::addColumn<QList<qint64>>("achados");
    QTest::newRow("apóstrofo no diálogo") << true << "o'brien" << "O'BRIEN" << QList<qint64>{30};
    QTest::newRow("apóstrofo na lista") << false << "O'Brien" << "O'Brien" << QList<qint64>{30};
    QTest::newRow("ô no diálogo, sem distinguir acento") << true << "antônio" << "ANTÔNIO" << QList<qint64>{31, 32};
    QTest::newRow("ê e â na lista") << false << "Pêssego Â" << "Pêssego Â" << QList<qint64>{33};
    QTest::newRow("sinais que só chegam como literal") << true << "50% \\ \"x\"" << "50% \\ \"X\"" << QList<qint64>{34};
}

// A search box takes every printable character (the typed text reaches the SQL only as
// a quoted literal), so names stored with an apostrophe or accents are found as typed.
void TstSelecao::buscaAceitaTodoCaractere()
{
    QFETCH(bool, dialogo);
    QFETCH(QString, digitado);
    QFETCH(QString, caixa);
    QFETCH(QList<qint64>, achados);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("30|O'BRIEN|1|A"), QStringLiteral("31|ANTÔNIO|1|A"),
                                      QStringLiteral("32|ANTONIO CARLOS|1|A"), QStringLiteral("33|PÊSSEGO ÂMBAR|1|A"),
                                      QStringLiteral("34|50% \\ \"X\"|1|A")}));
    // Owns whichever window is built, so it is destroyed when the test ends.
    std::unique_ptr<QWidget> tela;
    PainelPesquisa *painel = nullptr;
    if (dialogo) {
        auto *s = new TFormSelTiposTeste(db());
        tela.reset(s);
        painel = s->Painel();
    } else {
        auto *f = new TFormTiposTeste(db());
        tela.reset(f);
        painel = f->Pesquisa();
    }
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
    // Waits for the first listing to open before typing into the box.
    QTRY_VERIFY_WITH_TIMEOUT(painel->Pesquisa()->Lista()->Aberto(), 2000);
    digita(painel->CaixaBusca(), digitado);
    // The dialog's box upper-cases the text, while the registry's list box keeps it as typed.
    QCOMPARE(painel->CaixaBusca()->text(), caixa);
    painel->Executa();
    QList<qint64> c;
    const ModeloRegistros *m = painel->Pesquisa()->Lista()->Fonte();
    for (int i = 0; i < m->rowCount(); ++i)
        c << m->Valor(i, m->Coluna(QStringLiteral("TTCodigo"))).toLongLong();
    std::sort(c.begin(), c.end());
    QCOMPARE(c, achados);
    QCOMPARE(msg->mensagens.size(), 0);
    // `init` made sure this log table exists. Zero rows means no SQL error was logged while
    // searching.
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from LogErroSistema"), db()).trimmed(), QStringLiteral("0"));
}

QTEST_MAIN(TstSelecao)
#include "tst_selecao.moc"
