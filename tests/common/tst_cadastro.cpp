/*
 * Qt Test suite that drives the test registry screen, TFormTiposTeste, through its widgets and
 * toolbar and checks each outcome with SQL on the same database. init gives every test row a fresh
 * database with two users, a logged-in environment with a fixed clock, a rights rule that grants
 * everything, and a scripted messenger. cleanup deletes every screen opened, fails if a scripted
 * answer went unused, and then drops all three. The helpers open a screen and wait for its first
 * listing, type into the search box and wait out its timer, read codes from the grid and click
 * column titles. Each test compares the messages shown, the rights letters asked, the edit state
 * and the table contents.
 */
#include "AmbienteTeste.h"
#include "BancoTeste.h"
#include "ConectaBanco.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "Reconexao.h"
#include "ReleTcp.h"
#include "ConjuntoRegistros.h"
#include "GradeRegistros.h"
#include "MensageiroRoteiro.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "TFrameDBToolBar.h"
#include "TelaTiposTeste.h"
#include "Transacao.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

// The registry pattern through a small test registry, on both engines: listing and
// search, ordering by a title, codes and audit columns, the checks of a save and of a
// deletion in their order, rights, discarding, closing, a save refused by the
// database, a save that finds the server gone, the toolbar's states and the audit button.
class TstCadastro : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init for every test row, so each row starts from empty tables; db() hands out its
    // connection.
    std::unique_ptr<BancoTeste> banco;
    // Records each message shown, with its text and title, and hands out the answers queued with
    // Responde in order; cleanup fails if one is left unused.
    std::unique_ptr<MensageiroRoteiro> msg;
    // Holds the logged-in user, the clock and the rights rule; pedidos() reads back the rights
    // letters the screen asked for, in order.
    std::unique_ptr<AmbienteTeste> ambiente;
    const QStringList &pedidos() const { return ambiente->direitos.letras; }   // rights asked: "letter"
    // Every screen opened by a test. QPointer turns null when a screen deletes itself on close,
    // and cleanup's delete of a null pointer does nothing.
    QList<QPointer<QWidget>> telas;
    QSqlDatabase db() { return banco->db; }

    // Uses db() unless a valid connection is passed. Returns null when the window never becomes
    // active or the first listing is not open within 2 s, so callers QVERIFY the result.
    TFormTiposTeste *abre(const TiposTeste::Opcoes &o = TiposTeste::Opcoes(), const QSqlDatabase &conexao = {});
    static QLineEdit *caixaBusca(TFormTiposTeste *f) { return f->Pesquisa()->CaixaBusca(); }
    static QLineEdit *campo(TFormTiposTeste *f, const char *nome) { return f->findChild<QLineEdit *>(QLatin1String(nome)); }
    static void pressiona(TFormTiposTeste *f, TFrameDBToolBar::Botao b) { f->BarraFerramentas()->BotaoDe(b)->click(); }
    // Replaces the search text by key presses and returns only after the search timer has fired
    // and run the search.
    static void digita(TFormTiposTeste *f, const QString &texto);
    // Reads the code column of the rows the grid's model holds, in grid order.
    static QList<qint64> codigosNaGrade(TFormTiposTeste *f);
    static void clicaTitulo(TFormTiposTeste *f, const QString &coluna);
    // First value of a query as trimmed text, so tests compare against strings such as "1".
    QString valor(const QString &sql) { return RetornaSql(sql, db()).trimmed(); }
    // Returns false when Incluir does not leave the record in Inserindo state, for example when
    // the right is refused.
    bool preencheNovo(TFormTiposTeste *f, const QString &descricao);

private slots:
    void init();
    void cleanup();
    void primeiraListagemETodos();
    void busca_data();
    void busca();
    void listaLongaEmLotes();
    void ordemPorTitulo();
    void codigoEAuditoria_data();
    void codigoEAuditoria();
    void verificacoesAoGravar_data();
    void verificacoesAoGravar();
    void exclusao_data();
    void exclusao();
    void direitoRecusado_data();
    void direitoRecusado();
    void descartar_data();
    void descartar();
    void fecharComPendencia_data();
    void fecharComPendencia();
    void gravadoFicaNaLista_data();
    void gravadoFicaNaLista();
    void gravacaoRecusadaPeloBanco_data();
    void gravacaoRecusadaPeloBanco();
    void textoLongoRecusado_data();
    void textoLongoRecusado();
    void barraFerramentas_data();
    void barraFerramentas();
    void botaoAuditoria_data();
    void botaoAuditoria();
    void gravarDepoisDaConexaoPerdida();
};

namespace {

// Types a text key by key, accented letters included.
void teclas(QWidget *w, const QString &texto)
{
    // ASCII characters go through keyClick. Other characters have no key code, so they are sent as
    // press and release events carrying the text with Key_unknown; a QLineEdit inserts the event's
    // text.
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        QKeyEvent aperta(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &aperta);
        QApplication::sendEvent(w, &solta);
    }
}

// Runs 'acao' on the next modal window other than 'exceto', from the event loop.
void noProximoModal(std::function<void(QWidget *)> acao, QWidget *exceto = nullptr)
{
    // A modal dialog runs its own event loop, and the call that opens it does not return until it
    // closes. This timer, polling every 20 ms, fires inside that nested loop, so 'acao' can
    // inspect and close the dialog.
    auto *t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, acao, exceto] {
        QWidget *w = QApplication::activeModalWidget();
        // Keeps polling while no modal window is up, or while the only one is the excluded window.
        if (!w || w == exceto)
            return;
        // Stopped before 'acao' runs, so closing the dialog from 'acao' cannot start a second run;
        // the parentless timer is deleted later from the event loop.
        t->stop();
        t->deleteLater();
        acao(w);
    });
    t->start();
}

} // namespace

// Runs before every test row. A failed QVERIFY returns early, which leaves msg unset; cleanup
// checks for that.
void TstCadastro::init()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    // Some tests count rows in LogErroSistema after a failure, so the table must exist from the
    // start.
    QVERIFY(GaranteLogErroSistema(db()));
    QVERIFY(TiposTeste::CriaTabelas(db()));
    // Users 7 and 0 exist so the audit window can show them as "7 - MARIA" and "0 - SUPORTE".
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into Usuarios values (7, 'MARIA', 'A')"),
                                   QStringLiteral("insert into Usuarios values (0, 'SUPORTE', 'A')")},
                       db()));
    ambiente = std::make_unique<AmbienteTeste>();
    // User 7 becomes the one written to Usu_Insert. FixaRelogio without an argument sets the clock
    // whose time codigoEAuditoria and botaoAuditoria expect in the insertion columns.
    ambiente->Entra(7);
    ambiente->FixaRelogio();
    // Grants every right, and warns if the rights are asked for a screen other than this
    // registry's. direitoRecusado refuses letters through direitos.recusadas.
    ambiente->direitos.regra = [](const QString &texto, const QString &) {
        if (texto != TiposTeste::Tela)
            qWarning() << "rights asked for another screen:" << texto;
        return true;
    };
    msg = std::make_unique<MensageiroRoteiro>();
}

// Order matters: the screens are deleted while their database and messenger still exist, and then
// the objects go in reverse of their creation.
void TstCadastro::cleanup()
{
    for (const auto &t : std::as_const(telas))
        delete t.data();
    telas.clear();
    // Null when init failed before creating the messenger.
    if (msg)
        QVERIFY2(!msg->RespostasPendentes(), "an answer was scripted for a question never asked");
    msg.reset();
    ambiente.reset();
    banco.reset();
}

TFormTiposTeste *TstCadastro::abre(const TiposTeste::Opcoes &o, const QSqlDatabase &conexao)
{
    // A default-constructed QSqlDatabase is invalid, so callers who pass nothing get the suite's
    // own connection.
    auto *f = new TFormTiposTeste(conexao.isValid() ? conexao : db(), o);
    telas << f;
    f->show();
    // qWaitForWindowActive only succeeds once the window is actually activated.
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f))
        return nullptr;
    // the first, empty listing comes moments after the window is activated
    if (!QTest::qWaitFor([f] { return f->Registro()->Lista()->Aberto(); }, 2000))
        return nullptr;
    return f;
}

// Selecting all and pressing Delete clears the box by keystroke, so the typed text starts a fresh
// search rather than being added to the old one.
void TstCadastro::digita(TFormTiposTeste *f, const QString &texto)
{
    QLineEdit *b = caixaBusca(f);
    b->setFocus();
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Delete);
    teclas(b, texto);
    // The search runs after a 500 ms pause in typing. The timer must be running right after the
    // last key, and is then given up to 3 s to fire.
    QVERIFY(f->Pesquisa()->Temporizador()->isActive());
    QCOMPARE(f->Pesquisa()->Temporizador()->interval(), 500);
    QTRY_VERIFY_WITH_TIMEOUT(!f->Pesquisa()->Temporizador()->isActive(), 3000);
}

// PapelValor gives the stored code rather than the displayed text. Only rows the model has already
// fetched are counted; listaLongaEmLotes relies on that.
QList<qint64> TstCadastro::codigosNaGrade(TFormTiposTeste *f)
{
    QList<qint64> c;
    const QAbstractItemModel *m = f->Pesquisa()->Grade()->model();
    // The section is found by field name, so the helper still works wherever the column sits.
    const int coluna = f->Pesquisa()->Grade()->SecaoDaColuna(QStringLiteral("TTCodigo"));
    for (int i = 0; i < m->rowCount(); ++i)
        c << m->index(i, coluna).data(ModeloRegistros::PapelValor).toLongLong();
    return c;
}

void TstCadastro::clicaTitulo(TFormTiposTeste *f, const QString &coluna)
{
    QHeaderView *h = f->Pesquisa()->Grade()->horizontalHeader();
    const int s = f->Pesquisa()->Grade()->SecaoDaColuna(coluna);
    // Clicks 8 px inside the left edge of the column's header section, halfway down the header.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(s) + 8, h->height() / 2));
}

bool TstCadastro::preencheNovo(TFormTiposTeste *f, const QString &descricao)
{
    // Incluir is pressed with the maintenance page showing, as a user would do it.
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    pressiona(f, TFrameDBToolBar::Incluir);
    if (f->Registro()->EstadoEdicao() != RegistroEditavel::Inserindo)
        return false;
    // The screen shows the text in upper case; codigoEAuditoria expects "NOVA ÁGUA" after typing
    // "nova água".
    teclas(campo(f, "TTDescricao"), descricao);
    return true;
}

// ---------------------------------------------------------------------------------------

void TstCadastro::primeiraListagemETodos()
{
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|CAFÉ|5|A"), QStringLiteral("2|AÇÚCAR|7|A"),
                                      QStringLiteral("3|SAL|2|I")}));
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    ConjuntoRegistros *lista = f->Registro()->Lista();
    QCOMPARE(f->Paginas()->currentWidget(), f->PaginaListagem());
    // Before any search the listing is open but empty, because its SQL carries an always-false
    // condition.
    QCOMPARE(lista->Quantidade(), 0);
    QVERIFY2(lista->Sql().contains(QLatin1String("(1 = 2)")), qPrintable(lista->Sql()));

    QCheckBox *todos = f->Pesquisa()->CaixaTodos();
    todos->click();
    QCOMPARE(lista->Quantidade(), 3);
    QVERIFY2(lista->Sql().contains(QLatin1String("(TTCodigo > 0)")), qPrintable(lista->Sql()));
    QCOMPARE(codigosNaGrade(f), (QList<qint64>{2, 1, 3}));   // by description

    // with "Todos" the text only moves the cursor
    digita(f, QStringLiteral("sa"));
    QCOMPARE(lista->Quantidade(), 3);
    // "sa" moves the cursor to the first match, SAL, which is code 3 on grid row 2.
    QCOMPARE(lista->Valor(QStringLiteral("TTCodigo")).toLongLong(), 3);
    QCOMPARE(f->Pesquisa()->Grade()->currentIndex().row(), 2);

    // Unticking empties the listing again even though "sa" is still in the box, and no message was
    // shown at any point.
    todos->click();
    QCOMPARE(lista->Quantidade(), 0);
    QCOMPARE(msg->mensagens.size(), 0);
}

void TstCadastro::busca_data()
{
    // porCodigo switches the search to the code column first; colado pastes the text instead of
    // typing it; codigos is the expected set, compared after sorting.
    QTest::addColumn<bool>("porCodigo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("colado");
    QTest::addColumn<QList<qint64>>("codigos");
    // "acucar" finds "AÇÚCAR MASCAVO": the match ignores accents and case.
    QTest::newRow("sem acento e em minúsculas") << false << "acucar" << false << QList<qint64>{1};
    QTest::newRow("no meio do texto") << false << "torr" << false << QList<qint64>{2};
    // The percent sign is matched as plain text, so it finds nothing.
    QTest::newRow("porcento não é curinga") << false << "%" << false << QList<qint64>{};
    QTest::newRow("vazio não lista nada") << false << "" << false << QList<qint64>{};
    // A code search is exact: "12" finds 12 but not 112 or 120.
    QTest::newRow("código digitado") << true << "12" << false << QList<qint64>{12};
    QTest::newRow("código colado com brancos") << true << " 12 " << true << QList<qint64>{12};
    // "1a" pasted into the code search finds code 1 alone.
    QTest::newRow("letras no código") << true << "1a" << true << QList<qint64>{1};
    // Pasted SQL is searched as plain text; busca then confirms the table still has its five rows.
    QTest::newRow("texto colado") << false << "'; drop table TiposTeste; --" << true << QList<qint64>{};
}

void TstCadastro::busca()
{
    QFETCH(bool, porCodigo);
    QFETCH(QString, digitado);
    QFETCH(bool, colado);
    QFETCH(QList<qint64>, codigos);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|AÇÚCAR MASCAVO|5|A"), QStringLiteral("2|Café Torrado|6|A"),
                                      QStringLiteral("12|Caixa d'Água|7|A"), QStringLiteral("120|Chá|8|A"),
                                      QStringLiteral("112|Mate|9|A")}));
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    // Clicking the code title switches the search to that column, and the label follows it.
    if (porCodigo) {
        clicaTitulo(f, QStringLiteral("TTCodigo"));
        QCOMPARE(f->Pesquisa()->Rotulo()->text(), QStringLiteral("Código :"));
    }
    if (colado) {
        // Pasting sets the whole text in one change, where typing sends it one key at a time.
        QApplication::clipboard()->setText(digitado);
        caixaBusca(f)->setFocus();
        caixaBusca(f)->clear();
        caixaBusca(f)->paste();
        QTRY_VERIFY_WITH_TIMEOUT(!f->Pesquisa()->Temporizador()->isActive(), 3000);
    } else if (digitado.isEmpty()) {
        // Typing nothing starts no timer, so an empty search is run directly.
        f->Pesquisa()->Executa();
    } else {
        digita(f, digitado);
    }
    QList<qint64> achados = codigosNaGrade(f);
    // The grid's order is not what this test checks, so the codes are sorted before comparing.
    std::sort(achados.begin(), achados.end());
    QCOMPARE(achados, codigos);
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QStringLiteral("5"));
    QCOMPARE(msg->mensagens.size(), 0);
}

// The descriptions are zero-padded to four digits, so description order matches code order; row 1
// is "ITEM 0001".
void TstCadastro::listaLongaEmLotes()
{
    QStringList linhas;
    for (int i = 1; i <= 600; ++i)
        linhas << QStringLiteral("%1|ITEM %2|%3|A").arg(i).arg(i, 4, 10, QLatin1Char('0')).arg(i);
    {
        // Inserts the 600 rows inside one transaction, and Confirma commits them.
        Transacao t(db());
        QVERIFY(TiposTeste::Insere(db(), linhas));
        QVERIFY(t.Confirma());
    }
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    ConjuntoRegistros *lista = f->Registro()->Lista();
    f->Pesquisa()->CaixaTodos()->click();
    QCOMPARE(lista->Quantidade(), ModeloRegistros::TamanhoLote);
    QVERIFY(lista->Fonte()->canFetchMore());
    // scrolling reads the next chunk
    f->Pesquisa()->Grade()->scrollToBottom();
    // The next chunk is read when the view asks for it, so the test waits for the count to grow.
    QTRY_VERIFY(lista->Quantidade() > ModeloRegistros::TamanhoLote);
    // a new order is asked of the database: its first chunk, the rest as the grid scrolls
    clicaTitulo(f, QStringLiteral("TTCodigo"));
    // Choosing a new order reads the listing again from its first chunk.
    QCOMPARE(lista->Quantidade(), ModeloRegistros::TamanhoLote);
    QCOMPARE(codigosNaGrade(f).first(), 1);
    // Moving to the last record forces all 600 rows to be read.
    lista->Ultimo();
    QCOMPARE(lista->Quantidade(), 600);
    QCOMPARE(codigosNaGrade(f).last(), 600);
}

void TstCadastro::ordemPorTitulo()
{
    // The data is chosen so the three orders differ. Ignoring accents and case, descriptions give
    // Abacate, Ácido, banana, caju, which is 2, 3, 1, 4. Values give 3.5, 20, 40, 150, which is 3,
    // 2, 4, 1.
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|banana|150|A"), QStringLiteral("2|Abacate|20|A"),
                                      QStringLiteral("3|Ácido|3.5|A"), QStringLiteral("4|caju|40|A")}));
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    f->Pesquisa()->CaixaTodos()->click();
    QHeaderView *h = f->Pesquisa()->Grade()->horizontalHeader();
    const QString antes = f->Registro()->Lista()->Sql();

    // One click and the state expected after it: the search label, the column holding the sort
    // marker, its direction, and the codes in grid order.
    struct Passo {
        QString titulo;            // column clicked ("" for none)
        QString rotulo;            // search label afterwards
        QString marcada;           // column with the sort marker
        Qt::SortOrder ordem;
        QList<qint64> codigos;
    };
    // The first step has no click and checks the initial description order. Clicking a sorted
    // title flips its direction; clicking another title sorts that column ascending. Clicking
    // "Faixa" leaves both the marker and the order on TTValor.
    const QList<Passo> passos = {
        {QString(), QStringLiteral("Descrição :"), QStringLiteral("TTDescricao"), Qt::AscendingOrder, {2, 3, 1, 4}},
        {QStringLiteral("TTDescricao"), QStringLiteral("Descrição :"), QStringLiteral("TTDescricao"), Qt::DescendingOrder, {4, 1, 3, 2}},
        {QStringLiteral("TTDescricao"), QStringLiteral("Descrição :"), QStringLiteral("TTDescricao"), Qt::AscendingOrder, {2, 3, 1, 4}},
        {QStringLiteral("TTValor"), QStringLiteral("Valor :"), QStringLiteral("TTValor"), Qt::AscendingOrder, {3, 2, 4, 1}},
        {QStringLiteral("Faixa"), QStringLiteral("Valor :"), QStringLiteral("TTValor"), Qt::AscendingOrder, {3, 2, 4, 1}},
        {QStringLiteral("TTValor"), QStringLiteral("Valor :"), QStringLiteral("TTValor"), Qt::DescendingOrder, {1, 4, 2, 3}},
        {QStringLiteral("TTCodigo"), QStringLiteral("Código :"), QStringLiteral("TTCodigo"), Qt::AscendingOrder, {1, 2, 3, 4}},
    };
    for (const Passo &p : passos) {
        if (!p.titulo.isEmpty())
            clicaTitulo(f, p.titulo);
        // Tags each failure message with the step.
        const QString onde = p.titulo + QStringLiteral(" -> ") + p.rotulo;
        QVERIFY2(f->Pesquisa()->Rotulo()->text() == p.rotulo, qPrintable(onde));
        QVERIFY2(h->isSortIndicatorShown(), qPrintable(onde));
        QVERIFY2(h->sortIndicatorSection() == f->Pesquisa()->Grade()->SecaoDaColuna(p.marcada), qPrintable(onde));
        QVERIFY2(h->sortIndicatorOrder() == p.ordem, qPrintable(onde));
        QCOMPARE(codigosNaGrade(f), p.codigos);
        // After a title click, the focus is back in the search box.
        if (!p.titulo.isEmpty())
            QVERIFY2(caixaBusca(f)->hasFocus(), qPrintable(onde));
    }
    // each order asked of the database (the listing read again, never sorted in memory)
    QVERIFY(antes.endsWith(QLatin1String("order by TTDescricao")));
    QVERIFY(f->Registro()->Lista()->Sql().endsWith(QLatin1String("order by TTCodigo")));

    // columns alternate: the 1st and 3rd shown in the "info" colour, the 2nd in the window's
    GradeRegistros *g = f->Pesquisa()->Grade();
    // With no selection and no current cell, the highlight colours cannot cover the pixels being
    // sampled.
    g->clearSelection();
    g->setCurrentIndex(QModelIndex());
    const QImage imagem = g->viewport()->grab().toImage();
    auto corDaColuna = [&](const QString &coluna) {
        // away from the text: numbers are right-aligned, texts left-aligned
        const int s = g->SecaoDaColuna(coluna);
        const bool numero = coluna != QLatin1String("TTDescricao");
        // Samples away from the text: 3 px inside the left edge for the right-aligned number
        // columns, and 4 px inside the right edge for the left-aligned description.
        const int x = numero ? g->columnViewportPosition(s) + 3 : g->columnViewportPosition(s) + g->columnWidth(s) - 4;
        // Samples grid row 1, 3 px below its top.
        return imagem.pixelColor(x, g->rowViewportPosition(1) + 3);
    };
    // Code and value columns use the tooltip base colour; the description column uses the grid's
    // own Base colour.
    QCOMPARE(corDaColuna(QStringLiteral("TTCodigo")), QToolTip::palette().color(QPalette::ToolTipBase));
    QCOMPARE(corDaColuna(QStringLiteral("TTDescricao")), g->palette().color(QPalette::Base));
    QCOMPARE(corDaColuna(QStringLiteral("TTValor")), QToolTip::palette().color(QPalette::ToolTipBase));
}

void TstCadastro::codigoEAuditoria_data()
{
    QTest::addColumn<QStringList>("existentes");
    QTest::addColumn<qint64>("codigo");
    QTest::newRow("tabela vazia") << QStringList{} << qint64(1);
    // With codes 1 and 5 in the table the new code is 6: the next code is the maximum plus one,
    // and gaps are never filled.
    QTest::newRow("maior + 1, lacunas ficam") << QStringList{QStringLiteral("1|A|1|A"), QStringLiteral("5|B|1|A")} << qint64(6);
}

void TstCadastro::codigoEAuditoria()
{
    QFETCH(QStringList, existentes);
    QFETCH(qint64, codigo);
    QVERIFY(TiposTeste::Insere(db(), existentes));
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    RegistroEditavel *r = f->Registro();

    QVERIFY(preencheNovo(f, QStringLiteral("nova água")));
    // Incluir asked for the "I" right and nothing else.
    QCOMPARE(pedidos(), QStringList{QStringLiteral("I")});
    QVERIFY(f->PainelCampos()->isEnabled());
    // The listing tab stays hidden for as long as the record is being edited.
    QVERIFY(!f->Paginas()->isTabVisible(0));
    QCOMPARE(campo(f, "TTDescricao")->text(), QStringLiteral("NOVA ÁGUA"));
    // A new record's value defaults to 1, shown with three decimals and a decimal comma.
    QCOMPARE(campo(f, "TTValor")->text(), QStringLiteral("1,000"));    // default of a new record
    // Home puts the cursor at the start of the date field, so the digits fill day, month and year
    // in that order.
    QTest::keyClick(campo(f, "TTValidade"), Qt::Key_Home);
    teclas(campo(f, "TTValidade"), QStringLiteral("05032026"));
    // Selecting everything first makes the typed value replace the default.
    campo(f, "TTValor")->selectAll();
    teclas(campo(f, "TTValor"), QStringLiteral("10,5"));
    pressiona(f, TFrameDBToolBar::Gravar);

    // After a save the record is back to navigating: the fields are locked, the listing tab is
    // back, and the new code is shown.
    QCOMPARE(r->EstadoEdicao(), int(RegistroEditavel::Navegando));
    QVERIFY(!f->PainelCampos()->isEnabled());
    QVERIFY(f->Paginas()->isTabVisible(0));
    QCOMPARE(campo(f, "TTCodigo")->text(), QString::number(codigo));
    // The new code is also left in the session's slot 1 of AreaTroca.
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), codigo);
    const QString onde = QStringLiteral(" from TiposTeste where TTCodigo = %1").arg(codigo);
    QCOMPARE(valor(QStringLiteral("select TTDescricao") + onde), QStringLiteral("NOVA ÁGUA"));
    // Multiplying by 1000 and reading back a double avoids depending on how each engine formats
    // decimals: "10,5" is stored as 10.5, which reads back as 10500.
    QCOMPARE(valor(QStringLiteral("select TTValor * 1000") + onde).toDouble(), 10500.0);
    // A new row fills only the insertion columns; both update columns stay null.
    QCOMPARE(valor(QStringLiteral("select Usu_Insert") + onde), QStringLiteral("7"));
    QCOMPARE(valor(QStringLiteral("select count(*)") + onde + QStringLiteral(" and Usu_UpDate is null and Dt_UpDate is null")),
             QStringLiteral("1"));
    // dates are stored as ISO text to the second on the embedded engine, and read alike
    QCOMPARE(valor(QStringLiteral("select count(*)") + onde
                   + QStringLiteral(" and Dt_Insert = '2026-03-04 10:20:30' and TTValidade = '2026-03-05 00:00:00'")),
             QStringLiteral("1"));
    // The type check only exists on SQLite, where the date must be stored as text.
    if (BancoTeste::MotorEmTeste() == Motor::SQLite)
        QCOMPARE(valor(QStringLiteral("select typeof(Dt_Insert)") + onde), QStringLiteral("text"));

    // changed later by another user: the update columns only
    ambiente->Entra(0);
    ambiente->FixaRelogio(QDateTime(QDate(2026, 3, 6), QTime(8, 0, 1)));
    pressiona(f, TFrameDBToolBar::Alterar);
    // Alterar asks for the "A" right.
    QCOMPARE(pedidos(), (QStringList{QStringLiteral("I"), QStringLiteral("A")}));
    QCOMPARE(r->EstadoEdicao(), int(RegistroEditavel::Editando));
    // The keys go after the existing text, giving "NOVA ÁGUA FRIA".
    teclas(campo(f, "TTDescricao"), QStringLiteral(" fria"));
    pressiona(f, TFrameDBToolBar::Gravar);
    QCOMPARE(r->EstadoEdicao(), int(RegistroEditavel::Navegando));
    QCOMPARE(valor(QStringLiteral("select TTDescricao") + onde), QStringLiteral("NOVA ÁGUA FRIA"));
    // The insertion columns are left untouched, while the update columns now hold user 0 and the
    // new clock.
    QCOMPARE(valor(QStringLiteral("select count(*)") + onde
                   + QStringLiteral(" and Usu_Insert = 7 and Dt_Insert = '2026-03-04 10:20:30' "
                                    "and Usu_UpDate = 0 and Dt_UpDate = '2026-03-06 08:00:01'")),
             QStringLiteral("1"));
    // Both saves together added exactly one row.
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QString::number(existentes.size() + 1));
    QCOMPARE(msg->mensagens.size(), 0);
}

void TstCadastro::verificacoesAoGravar_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("valorDigitado");
    QTest::addColumn<QString>("validade");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    // The checks run in a fixed order, and each row is set up so that all earlier checks pass. A
    // date that does not exist is reported first, even with the description and value also wrong.
    QTest::newRow("data inexistente vem antes de tudo")
        << "" << "0" << "31022026" << "31/02/2026 não é uma data válida !" << "TTValidade";
    QTest::newRow("descrição antes do valor") << "" << "0" << "" << "Informe a descrição !" << "TTDescricao";
    QTest::newRow("valor") << "novo" << "0" << "" << "O valor deve ser maior que zero !" << "TTValor";
    // "existente" duplicates the stored "Existente" despite the different case; the value 2 lets
    // the value check pass first.
    QTest::newRow("descrição repetida, outra caixa")
        << "existente" << "2" << "" << "Tipo de teste já cadastrado !" << "TTDescricao";
}

void TstCadastro::verificacoesAoGravar()
{
    QFETCH(QString, descricao);
    QFETCH(QString, valorDigitado);
    QFETCH(QString, validade);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|Existente|1|A")}));
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    // An empty description types nothing, so the field stays blank.
    QVERIFY(preencheNovo(f, descricao));
    QTest::keyClick(campo(f, "TTValidade"), Qt::Key_Home);
    // An empty validade types nothing, which leaves the date blank; blank passes the date check.
    teclas(campo(f, "TTValidade"), validade);
    campo(f, "TTValor")->selectAll();
    teclas(campo(f, "TTValor"), valorDigitado);
    pressiona(f, TFrameDBToolBar::Gravar);

    // Exactly one warning, titled "Atenção", and the focus is moved to the field that failed.
    QCOMPARE(msg->Textos(), QStringList{mensagem});
    QCOMPARE(msg->mensagens.first().titulo, QStringLiteral("Atenção"));
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
    // A refused save leaves the record in insertion, with the fields open and no row written.
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    QVERIFY(f->PainelCampos()->isEnabled());
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QStringLiteral("1"));
}

void TstCadastro::exclusao_data()
{
    QTest::addColumn<bool>("emUso");
    QTest::addColumn<bool>("inserindo");
    // 1 queues "yes" and 0 queues "no" for the confirmation question.
    QTest::addColumn<int>("resposta");    // -1: no question expected
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QStringList>("direitos");
    QTest::addColumn<bool>("excluido");
    const QString pergunta = QStringLiteral("Deseja realmente excluir este(s) registro(s) ?");
    // A record in use is refused before any right is asked, so no letters are recorded.
    QTest::newRow("em uso: recusado antes do direito")
        << true << false << -1 << QStringList{QStringLiteral("Esse tipo não pode ser excluído, pois está em uso !")}
        << QStringList{} << false;
    // During an insertion the toolbar refuses the deletion; the only letter asked is the "I" from
    // Incluir.
    QTest::newRow("durante uma inclusão: a barra recusa")
        << false << true << -1
        << QStringList{QStringLiteral("Exclusão não permitida.\r\nClique em \"GRAVAR\" ou \"DESCARTAR\" conforme sua necessidade.")}
        << QStringList{QStringLiteral("I")} << false;
    QTest::newRow("não na confirmação") << false << false << 0 << QStringList{pergunta} << QStringList{QStringLiteral("E")} << false;
    QTest::newRow("sim: a linha e suas notas") << false << false << 1 << QStringList{pergunta}
                                               << QStringList{QStringLiteral("E")} << true;
}

void TstCadastro::exclusao()
{
    QFETCH(bool, emUso);
    QFETCH(bool, inserindo);
    QFETCH(int, resposta);
    QFETCH(QStringList, mensagens);
    QFETCH(QStringList, direitos);
    QFETCH(bool, excluido);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|UM|1|A"), QStringLiteral("2|DOIS|1|A")}));
    // Type 2 gets one note; the test expects the note gone whenever the type is deleted.
    QVERIFY(ExecutaSql(QStringLiteral("insert into NotasTeste values (1, 2)"), db()));
    if (emUso)
        QVERIFY(ExecutaSql(QStringLiteral("insert into UsosTeste values (1, 2)"), db()));
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    f->Pesquisa()->CaixaTodos()->click();
    // Localiza puts the cursor on code 2, so the maintenance page shows "DOIS".
    f->Registro()->Lista()->Localiza(QStringLiteral("TTCodigo"), 2);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    QCOMPARE(campo(f, "TTDescricao")->text(), QStringLiteral("DOIS"));
    if (inserindo)
        QVERIFY(preencheNovo(f, QStringLiteral("TRÊS")));
    // The answer is queued before the click, because the question is asked during it.
    if (resposta >= 0)
        msg->Responde(resposta == 1);
    pressiona(f, TFrameDBToolBar::Excluir);

    QCOMPARE(msg->Textos(), mensagens);
    QCOMPARE(pedidos(), direitos);
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste where TTCodigo = 2")), excluido ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(valor(QStringLiteral("select count(*) from NotasTeste")), excluido ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(f->Registro()->EstadoEdicao(), int(inserindo ? RegistroEditavel::Inserindo : RegistroEditavel::Navegando));
    // The grid is in description order, DOIS then UM; after a deletion only 1 remains.
    QCOMPARE(codigosNaGrade(f), excluido ? QList<qint64>({1}) : QList<qint64>({2, 1}));
}

void TstCadastro::direitoRecusado_data()
{
    QTest::addColumn<int>("botao");
    QTest::addColumn<QString>("letra");
    // The button is kept as an int, and cast back to TFrameDBToolBar::Botao in the test.
    QTest::newRow("incluir") << int(TFrameDBToolBar::Incluir) << "I";
    QTest::newRow("alterar") << int(TFrameDBToolBar::Alterar) << "A";
    QTest::newRow("excluir") << int(TFrameDBToolBar::Excluir) << "E";
}

void TstCadastro::direitoRecusado()
{
    QFETCH(int, botao);
    QFETCH(QString, letra);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|UM|1|A")}));
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    f->Pesquisa()->CaixaTodos()->click();
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    // The rights rule refuses only this letter; everything else stays granted.
    ambiente->direitos.recusadas << letra;
    pressiona(f, TFrameDBToolBar::Botao(botao));
    // the rights check tells its own message; the screen adds none and changes nothing
    QCOMPARE(pedidos(), QStringList{letra});
    QCOMPARE(msg->mensagens.size(), 0);
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    QVERIFY(!f->PainelCampos()->isEnabled());
    QVERIFY(f->Paginas()->isTabVisible(0));
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QStringLiteral("1"));
}

void TstCadastro::descartar_data()
{
    QTest::addColumn<bool>("sim");
    QTest::newRow("não mantém a edição") << false;
    QTest::newRow("sim volta ao registro") << true;
}

void TstCadastro::descartar()
{
    QFETCH(bool, sim);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|UM|1|A")}));
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    f->Pesquisa()->CaixaTodos()->click();
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    pressiona(f, TFrameDBToolBar::Alterar);
    teclas(campo(f, "TTDescricao"), QStringLiteral(" MUDADO"));
    // The answer to the discard question, queued before the click that asks it.
    msg->Responde(sim);
    pressiona(f, TFrameDBToolBar::Descartar);
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Deseja realmente descartar?")});
    // "Yes" restores the stored text, locks the fields and brings back the listing tab; "no" keeps
    // the edit and the typed text.
    QCOMPARE(f->Registro()->EstadoEdicao(), int(sim ? RegistroEditavel::Navegando : RegistroEditavel::Editando));
    QCOMPARE(campo(f, "TTDescricao")->text(), sim ? QStringLiteral("UM") : QStringLiteral("UM MUDADO"));
    QCOMPARE(f->PainelCampos()->isEnabled(), !sim);
    QCOMPARE(f->Paginas()->isTabVisible(0), sim);
    // The database keeps the original text either way, since nothing was saved.
    QCOMPARE(valor(QStringLiteral("select TTDescricao from TiposTeste")), QStringLiteral("UM"));
}

void TstCadastro::fecharComPendencia_data()
{
    QTest::addColumn<int>("pergunta");
    QTest::addColumn<bool>("sim");
    QTest::addColumn<QString>("texto");
    // PerguntaSaida chooses which question a close with pending changes asks; the expected text of
    // each is in the rows.
    const int sair = int(DefinicaoCadastro::PerguntaSaida::SairSemSalvar);
    const int confirma = int(DefinicaoCadastro::PerguntaSaida::ConfirmaSaida);
    QTest::newRow("não mantém a janela") << sair << false << "Sair sem salvar ?";
    QTest::newRow("sim fecha sem gravar") << sair << true << "Sair sem salvar ?";
    QTest::newRow("pergunta de saída da tela") << confirma << true << "Deseja sair desta tela sem salvar as informações ?";
}

void TstCadastro::fecharComPendencia()
{
    QFETCH(int, pergunta);
    QFETCH(bool, sim);
    QFETCH(QString, texto);
    TiposTeste::Opcoes o;
    o.pergunta = DefinicaoCadastro::PerguntaSaida(pergunta);
    TFormTiposTeste *f = abre(o);
    QVERIFY(f);
    // With WA_DeleteOnClose an accepted close deletes the window later, and the QPointer below
    // turns null.
    f->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TFormTiposTeste> guarda = f;
    QVERIFY(preencheNovo(f, QStringLiteral("PENDENTE")));
    msg->Responde(sim);
    // Closing with an insertion pending asks the question queued just before.
    f->close();
    QCOMPARE(msg->Textos(), QStringList{texto});
    if (sim) {
        // The deletion happens later from the event loop, so the test polls for it.
        QTRY_VERIFY(guarda.isNull());
    } else {
        QVERIFY(f->isVisible());
        QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
        // Ends the pending insertion without a question, before cleanup deletes the screen.
        f->Registro()->Descartar();
    }
    // Nothing was saved, whichever answer was given.
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QStringLiteral("0"));
}

void TstCadastro::gravadoFicaNaLista_data()
{
    QTest::addColumn<bool>("conjuntoUnico");
    QTest::newRow("lista e manutenção separadas") << false;
    // One record set shared by the listing and the maintenance page.
    QTest::newRow("um conjunto para as duas páginas") << true;
}

void TstCadastro::gravadoFicaNaLista()
{
    QFETCH(bool, conjuntoUnico);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|CAFÉ|1|A"), QStringLiteral("2|CHÁ|1|A")}));
    TiposTeste::Opcoes o;
    o.conjuntoUnico = conjuntoUnico;
    TFormTiposTeste *f = abre(o);
    QVERIFY(f);
    digita(f, QStringLiteral("café"));
    QCOMPARE(codigosNaGrade(f), QList<qint64>{1});
    QVERIFY(preencheNovo(f, QStringLiteral("XAROPE")));
    pressiona(f, TFrameDBToolBar::Gravar);
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // The new record, code 3, joins the current listing even though it does not match "café", and
    // the cursor sits on it at row 1.
    QCOMPARE(codigosNaGrade(f), (QList<qint64>{1, 3}));
    QCOMPARE(f->Registro()->Lista()->Valor(QStringLiteral("TTCodigo")).toLongLong(), 3);
    QCOMPARE(f->Pesquisa()->Grade()->currentIndex().row(), 1);
    QCOMPARE(campo(f, "TTDescricao")->text(), QStringLiteral("XAROPE"));
    // the next search forgets it
    digita(f, QStringLiteral("caf"));
    QCOMPARE(codigosNaGrade(f), QList<qint64>{1});
}

void TstCadastro::gravacaoRecusadaPeloBanco_data()
{
    QTest::addColumn<bool>("outraRespeitaATrava");
    QTest::addColumn<bool>("recusada");
    // The second row is refused only on PostgreSQL.
    const bool pg = BancoTeste::MotorEmTeste() == Motor::PostgreSQL;
    // another workstation in the middle of its own save holds the numbering: ours is
    // refused while it lasts, and numbered after it once it is over
    QTest::newRow("outra estação gravando ao mesmo tempo") << true << true;
    // a writer that ignores the numbering lock takes our code between our read and our
    // write: the server's key refuses our row. The embedded engine locks that writer out.
    QTest::newRow("outra estação grava o mesmo código") << false << pg;
}

void TstCadastro::gravacaoRecusadaPeloBanco()
{
    QFETCH(bool, outraRespeitaATrava);
    QFETCH(bool, recusada);
    const bool pg = BancoTeste::MotorEmTeste() == Motor::PostgreSQL;
    // A second connection stands for another workstation.
    QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("estacao2"));
    QVERIFY(outra.isOpen());
    QSqlQuery espera(db()), esperaOutra(outra);
    // Both connections give up on a lock after 300 ms, so a blocked write fails quickly instead of
    // hanging.
    QVERIFY(espera.exec(pg ? QStringLiteral("set lock_timeout = '300ms'") : QStringLiteral("pragma busy_timeout = 300")));
    QVERIFY(esperaOutra.exec(pg ? QStringLiteral("set lock_timeout = '300ms'") : QStringLiteral("pragma busy_timeout = 300")));
    // the other workstation writes directly (its own failures are not ours to tell)
    auto insereNaOutra = [&outra](qint64 codigo) {
        QSqlQuery q(outra);
        q.prepare(QStringLiteral("insert into TiposTeste (TTCodigo, TTDescricao) values (?, ?)"));
        q.addBindValue(codigo);
        q.addBindValue(QStringLiteral("DA OUTRA ESTAÇÃO"));
        return q.exec();
    };

    // Set by the hook when the other workstation's insert succeeded; only checked on the branch
    // where the save is not refused.
    bool outraGravou = false;
    bool interfere = !outraRespeitaATrava;
    TiposTeste::Opcoes o;
    // between our read of the maximum and our write
    o.dentroDaGravacao = [&](RegistroEditavel &, qint64 codigo) {
        if (interfere)
            outraGravou = insereNaOutra(codigo);
        return true;
    };
    TFormTiposTeste *f = abre(o);
    QVERIFY(f);
    std::unique_ptr<Transacao> unidadeOutra;
    // The other workstation opens a transaction, takes the table's numbering lock with Serializa,
    // inserts code 1, and keeps the transaction open.
    if (outraRespeitaATrava) {
        unidadeOutra = std::make_unique<Transacao>(outra);
        QVERIFY(unidadeOutra->Iniciada());
        QVERIFY(unidadeOutra->Serializa(QStringLiteral("TiposTeste")));
        QVERIFY(insereNaOutra(1));
    }
    QVERIFY(preencheNovo(f, QStringLiteral("MINHA")));
    // Our save waits for the held lock, gives up after the 300 ms timeout, and is refused.
    pressiona(f, TFrameDBToolBar::Gravar);
    const QString mensagens = msg->Textos().join(QLatin1Char('|'));
    if (recusada) {
        // One error message titled "Erro"; the record stays in insertion with its description and
        // no code.
        QVERIFY2(msg->Quantos(Mensageiro::Tipo::Erro) == 1, qPrintable(mensagens));
        QCOMPARE(msg->mensagens.first().titulo, QStringLiteral("Erro"));
        QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
        QCOMPARE(campo(f, "TTDescricao")->text(), QStringLiteral("MINHA"));
        QCOMPARE(campo(f, "TTCodigo")->text(), QString());
        QVERIFY(f->PainelCampos()->isEnabled());
        // Committing releases the lock and makes the other workstation's code 1 visible.
        if (unidadeOutra)
            QVERIFY(unidadeOutra->Confirma());
        msg->Limpa();
        // Stops the hook from writing again, so the retry runs undisturbed.
        interfere = false;
        // The retry numbers the record after the other's row: the maximum 1 plus 1 gives 2.
        pressiona(f, TFrameDBToolBar::Gravar);
        QCOMPARE(msg->mensagens.size(), 0);
        QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
        QCOMPARE(campo(f, "TTCodigo")->text(), QStringLiteral("2"));
        QCOMPARE(valor(QStringLiteral("select TTDescricao from TiposTeste where TTCodigo = 2")), QStringLiteral("MINHA"));
        QCOMPARE(valor(QStringLiteral("select TTDescricao from TiposTeste where TTCodigo = 1")),
                 QStringLiteral("DA OUTRA ESTAÇÃO"));
        // the refusal is in the error log (the embedded file was locked: the message said
        // it could not be logged)
        QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), pg ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        // On the embedded engine the other connection's insert fails (outraGravou stays false),
        // and our save takes code 1 without a message.
        QVERIFY2(msg->mensagens.isEmpty(), qPrintable(mensagens));
        QVERIFY(!outraGravou);
        QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
        QCOMPARE(valor(QStringLiteral("select TTDescricao from TiposTeste where TTCodigo = 1")), QStringLiteral("MINHA"));
        QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QStringLiteral("1"));
    }
    // Destroys the other workstation's transaction object while its connection is still open.
    unidadeOutra.reset();
}

void TstCadastro::barraFerramentas_data()
{
    // enabled: Primeiro Anterior Próximo Último Incluir Alterar Excluir Gravar Descartar
    QTest::addColumn<bool>("conjuntoUnico");
    QTest::addColumn<QString>("situacao");
    // One character per button, in the order of the comment above, with '1' meaning enabled.
    // Example: "001111100" enables Próximo, Último, Incluir, Alterar and Excluir.
    QTest::addColumn<QString>("habilitados");
    // A screen that was built but never shown has every button disabled.
    QTest::newRow("fechado") << true << "fechado" << "000000000";
    QTest::newRow("lista vazia") << true << "vazio" << "000011000";
    QTest::newRow("no primeiro de três") << true << "primeiro" << "001111100";
    QTest::newRow("no segundo de três") << true << "meio" << "111111100";
    QTest::newRow("no último de três") << true << "ultimo" << "110011100";
    QTest::newRow("incluindo numa lista vazia") << true << "incluindo" << "000010111";
    QTest::newRow("alterando o primeiro") << true << "alterando" << "001110111";
    // With a separate listing the maintenance page has no navigation, so only Incluir, Alterar and
    // Excluir are enabled.
    QTest::newRow("manutenção de um registro escolhido") << false << "escolhido" << "000011100";
}

void TstCadastro::barraFerramentas()
{
    QFETCH(bool, conjuntoUnico);
    QFETCH(QString, situacao);
    QFETCH(QString, habilitados);
    QVERIFY(TiposTeste::Insere(db(), {QStringLiteral("1|A|1|A"), QStringLiteral("2|B|1|A"), QStringLiteral("3|C|1|A")}));
    TiposTeste::Opcoes o;
    o.conjuntoUnico = conjuntoUnico;
    o.navegacao = true;
    TFormTiposTeste *f = nullptr;
    // Built without abre so that it is never shown.
    if (situacao == QLatin1String("fechado")) {
        f = new TFormTiposTeste(db(), o);
        telas << f;
    } else {
        f = abre(o);
        QVERIFY(f);
        // "vazio" and "incluindo" keep the empty first listing; every other case lists all three
        // rows.
        if (situacao != QLatin1String("vazio") && situacao != QLatin1String("incluindo"))
            f->Pesquisa()->CaixaTodos()->click();
        if (situacao == QLatin1String("meio"))
            pressiona(f, TFrameDBToolBar::Proximo);
        if (situacao == QLatin1String("ultimo"))
            pressiona(f, TFrameDBToolBar::Ultimo);
        if (situacao == QLatin1String("incluindo"))
            pressiona(f, TFrameDBToolBar::Incluir);
        if (situacao == QLatin1String("alterando"))
            pressiona(f, TFrameDBToolBar::Alterar);
        if (situacao == QLatin1String("escolhido"))
            f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    }
    QString estados;
    // Checks each button's enabled state, and that its text and tooltip both equal its caption.
    for (int b = 0; b < TFrameDBToolBar::QuantidadeBotoes; ++b) {
        QToolButton *botao = f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Botao(b));
        estados += botao->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        const QString legenda = TFrameDBToolBar::Legenda(TFrameDBToolBar::Botao(b));
        QCOMPARE(botao->text(), legenda);
        QCOMPARE(botao->toolTip(), legenda);
    }
    QCOMPARE(estados, habilitados);
    QCOMPARE(msg->mensagens.size(), 0);
}

void TstCadastro::botaoAuditoria_data()
{
    QTest::addColumn<QString>("situacao");
    // The four labels in order: inclusion user, inclusion date and time, change user, change date
    // and time.
    QTest::addColumn<QStringList>("textos");   // empty: no window
    QTest::newRow("sem registro") << "vazio" << QStringList{};
    // No window opens while a change is still unsaved.
    QTest::newRow("durante uma alteração") << "alterando" << QStringList{};
    QTest::newRow("nunca alterado")
        << "incluido" << QStringList{QStringLiteral("7 - MARIA"), QStringLiteral("04/03/2026 10:20:30"), QString(), QString()};
    QTest::newRow("alterado pelo suporte")
        << "alterado"
        << QStringList{QStringLiteral("7 - MARIA"), QStringLiteral("04/03/2026 10:20:30"), QStringLiteral("0 - SUPORTE"),
                       QStringLiteral("06/03/2026 08:00:01")};
}

void TstCadastro::botaoAuditoria()
{
    QFETCH(QString, situacao);
    QFETCH(QStringList, textos);
    TFormTiposTeste *f = abre();
    QVERIFY(f);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    // "vazio" saves nothing, so the button has no record to show.
    if (situacao != QLatin1String("vazio")) {
        QVERIFY(preencheNovo(f, QStringLiteral("AUDITADO")));
        pressiona(f, TFrameDBToolBar::Gravar);
    }
    // Another user and a later clock, so a saved change fills the update columns; "alterando"
    // stops before saving.
    if (situacao == QLatin1String("alterado") || situacao == QLatin1String("alterando")) {
        ambiente->Entra(0);
        ambiente->FixaRelogio(QDateTime(QDate(2026, 3, 6), QTime(8, 0, 1)));
        pressiona(f, TFrameDBToolBar::Alterar);
        teclas(campo(f, "TTDescricao"), QStringLiteral("!"));
        if (situacao == QLatin1String("alterado"))
            pressiona(f, TFrameDBToolBar::Gravar);
    }
    QStringList vistos;
    bool abriu = false;
    // Installed before the click, which blocks until the modal window is closed; the handler is
    // set up only when a window is expected.
    if (!textos.isEmpty())
        noProximoModal([&](QWidget *w) {
            abriu = true;
            QCOMPARE(w->windowTitle(), QStringLiteral("Auditoria"));
            // Reads the labels in the same order as the textos column.
            for (const char *nome : {"lbUsuarioInclusao", "lbDataInclusao", "lbUsuarioAlteracao", "lbDataAlteracao"})
                vistos << w->findChild<QLabel *>(QLatin1String(nome))->text();
            QVERIFY(w->findChild<QGroupBox *>(QStringLiteral("gbInclusao"))->title() == QStringLiteral(" Inclusão "));
            QVERIFY(w->findChild<QGroupBox *>(QStringLiteral("gbAlteracao"))->title() == QStringLiteral(" Alteração "));
            // Closing the window ends its modal loop, which lets the click below return.
            w->findChild<QAbstractButton *>(QStringLiteral("btFechar"))->click();
        });
    QCOMPARE(f->BotaoAuditoria()->toolTip(), QStringLiteral("Auditoria"));
    f->BotaoAuditoria()->click();
    QCOMPARE(abriu, !textos.isEmpty());
    QCOMPARE(vistos, textos);
    // No modal window is left open after the click returns.
    QVERIFY(!QApplication::activeModalWidget());
    if (situacao == QLatin1String("alterando"))
        f->Registro()->Descartar();
}

// Text longer than its column, whether set by code, pasted into a field without a limit
// or put by the save's own hook, is refused by the save with the field's name; both
// engines count characters, and blanks at the end beyond the width do not count.
void TstCadastro::textoLongoRecusado_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("naGravacao");
    QTest::addColumn<QString>("mensagem");
    // An empty mensagem means the save must succeed.
    const QString descricao = QStringLiteral("O campo Descrição aceita no máximo 50 caracteres (foram informados %1).");
    QTest::newRow("um caractere a mais") << "TTDescricao" << QString(51, QLatin1Char('A')) << false << descricao.arg(51);
    QTest::newRow("dez mil caracteres") << "TTDescricao" << QString(10000, QLatin1Char('B')) << false << descricao.arg(10000);
    // Fifty accented letters fit a 50-character column.
    QTest::newRow("cinquenta letras acentuadas cabem") << "TTDescricao" << QString(50, QChar(0xC3)) << false << "";
    QTest::newRow("brancos no fim além da largura") << "TTDescricao" << QString(50, QLatin1Char('C')) + QStringLiteral("   ")
                                                    << false << "";
    // The size comes from the column when the field declares none: TTStatus holds one character.
    QTest::newRow("campo sem tamanho declarado") << "TTStatus" << "AI" << false
                                                 << "O campo Situação aceita no máximo 1 caractere (foram informados 2).";
    QTest::newRow("valor posto dentro da gravação") << "TTDescricao" << QString(60, QLatin1Char('D')) << true
                                                    << descricao.arg(60);
}

// Works on a RegistroEditavel directly, with no screen; focoPedido reports the field the record
// asks to focus.
void TstCadastro::textoLongoRecusado()
{
    QFETCH(QString, coluna);
    QFETCH(QString, texto);
    QFETCH(bool, naGravacao);
    QFETCH(QString, mensagem);
    TiposTeste::Opcoes o;
    if (naGravacao)
        o.dentroDaGravacao = [coluna, texto](RegistroEditavel &r, qint64) { return r.DefineValor(coluna, texto); };
    RegistroEditavel r(TiposTeste::Definicao(o), db());
    QString foco;
    connect(&r, &RegistroEditavel::focoPedido, this, [&foco](const QString &c) { foco = c; });
    QVERIFY(r.Incluir());
    // Forgets any focus request made by Incluir, so only the save's request is compared.
    foco.clear();
    // A valid description, so only the column under test can fail.
    QVERIFY(r.DefineValor(QStringLiteral("TTDescricao"), QStringLiteral("CURTA")));
    if (!naGravacao)
        QVERIFY(r.DefineValor(coluna, texto));
    const bool gravou = r.Gravar();
    if (mensagem.isEmpty()) {
        QVERIFY2(gravou, qPrintable(msg->Textos().join(QLatin1Char('|'))));
        // What was stored equals the text trimmed, so blanks past the width are dropped instead of
        // refused.
        QCOMPARE(valor(QStringLiteral("select %1 from TiposTeste").arg(coluna)), texto.trimmed());
        return;
    }
    QVERIFY(!gravou);
    QCOMPARE(msg->Textos(), QStringList{mensagem});
    QCOMPARE(msg->mensagens.first().titulo, QStringLiteral("Atenção"));
    // The focus request names the column that was too long.
    QCOMPARE(foco, coluna);
    QCOMPARE(r.EstadoEdicao(), int(RegistroEditavel::Inserindo));
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste")), QStringLiteral("0"));
    // The refusal comes before any write to the database, so no row and no log entry exist.
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
}

// A save that finds the server gone keeps the record pending, with one message naming
// the connection; "Gravar" once the server is back stores it, once, without a restart.
void TstCadastro::gravarDepoisDaConexaoPerdida()
{
    // The lost-connection case needs a server connection to cut.
    if (BancoTeste::MotorEmTeste() != Motor::PostgreSQL)
        QSKIP("an embedded database file has no server to lose");
    // Relays a local port to the PostgreSQL server; Corta drops the traffic and Restaura lets it
    // through again.
    ReleTcp rele(quint16(BancoTeste::PortaPostgres()));
    ConfigConexao cfg = banco->Config();
    // Points the configuration at the relay's port, so cutting the relay cuts this connection.
    cfg.portaPrimaria = QStringLiteral(",%1").arg(rele.Porta());
    const QString nome = QStringLiteral("teste#rede");
    {
        // The connector only lives for the connect call; the connection stays registered under
        // 'nome' and is fetched below without reopening it.
        ConectorQt conector(cfg, nome);
        QVERIFY(ConectaBanco(cfg, conector, EventosConexao{}));
    }
    QSqlDatabase rede = QSqlDatabase::database(nome, false);
    QVERIFY(Dialeto::Para(rede).PreparaConexao(rede));
    // Registers the connection for reconnection; EsqueceReconexao at the end undoes this.
    RegistraReconexao(nome, cfg);
    QVERIFY(AplicaLimitesTempo(rede, LimitesTempo::DaInstalacao()));
    TFormTiposTeste *f = abre(TiposTeste::Opcoes(), rede);
    QVERIFY(f);
    QVERIFY(preencheNovo(f, QStringLiteral("PENDENTE")));
    // The relay is cut before the save, so the save finds the server gone.
    rele.Corta();
    pressiona(f, TFrameDBToolBar::Gravar);
    // Exactly one message, the one naming the lost connection; the record stays pending with what
    // was typed.
    QCOMPARE(msg->Textos(), QStringList{MensagemConexaoPerdida(rede)});
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    QCOMPARE(campo(f, "TTDescricao")->text(), QStringLiteral("PENDENTE"));
    rele.Restaura();
    QTest::qWait(20);   // the person clicks "Gravar" again
    pressiona(f, TFrameDBToolBar::Gravar);
    // The retry added no message; the list still holds only the earlier one.
    QCOMPARE(msg->Textos(), QStringList{MensagemConexaoPerdida(rede)});
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // Stored once, as code 1 in the empty table.
    QCOMPARE(campo(f, "TTCodigo")->text(), QStringLiteral("1"));
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposTeste where TTDescricao = 'PENDENTE'")), QStringLiteral("1"));
    // the failure that found the server gone, logged once the connection was back
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema where LESTelaErro = 'FormTiposTeste' "
                                  "and LESMensagemErro like '%server closed the connection%'")),
             QStringLiteral("1"));
    // That failure is the only entry in the log.
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("1"));
    EsqueceReconexao(nome);
}

QTEST_MAIN(TstCadastro)
#include "tst_cadastro.moc"
