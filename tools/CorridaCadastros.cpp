/*
 * Runs the duplicate-value races between two workstation processes, and also implements the
 * workstation side. Corre starts two copies of a program with ArgumentoEstacao; each copy runs
 * Estacao, opens its own connection through Destino::Abre and answers line commands on its
 * standard output. For each kind and race number, both sides are sent "prepara", which fills a new
 * record from Valores, and then "grava". The wrapped validaGravacao makes each side answer
 * "conferido" and wait for "segue", which grava sends only once both sides have answered.
 * Afterwards SqlContagem counts the stored rows through the caller's connection, and the outcome
 * is tallied in a Placar.
 */
#include "CorridaCadastros.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "TFormCidades.h"
#include "TFormEmpresas.h"
#include "TFormPacientes.h"
#include "TFormUsuarios.h"
#include <QCoreApplication>
#include <QProcess>
#include <QSqlError>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace Corrida {

namespace {

// Check digits modulo 11 of a CPF or CNPJ base.
QString comDigitos(QString base, const QList<int> &pesos1, const QList<int> &pesos2)
{
    // Two passes: the first appends one check digit, and the second weighs the base plus that
    // digit, so pesos2 must be one entry longer than pesos1. A remainder of 0 or 1 gives the digit
    // 0; any other remainder r gives 11 − r. Example for cpf(5): the base is 800000005, the sum is
    // 8·10 + 5·2 = 90, and 90 % 11 = 2 gives the digit 9. The second sum is 8·11 + 5·3 + 9·2 =
    // 121, with remainder 0, so the result is 80000000590.
    for (const QList<int> &pesos : {pesos1, pesos2}) {
        int soma = 0;
        for (int i = 0; i < pesos.size(); ++i)
            soma += base.at(i).digitValue() * pesos.at(i);
        const int resto = soma % 11;
        base += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return base;
}

// Race i gets the twelve-digit base "91" followed by i padded to ten digits. Both sides of one
// race therefore produce the same CNPJ, and different race numbers produce different ones.
QString cnpj(int i)
{
    return comDigitos(QStringLiteral("91%1").arg(i, 10, 10, QLatin1Char('0')), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                      {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

// The nine-digit base is "8" followed by i padded to eight digits. As with cnpj, the value depends
// only on the race number, never on the side.
QString cpf(int i)
{
    return comDigitos(QStringLiteral("8%1").arg(i, 8, 10, QLatin1Char('0')), {10, 9, 8, 7, 6, 5, 4, 3, 2},
                      {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}

// IBGE codes no municipality has: the race of names gives each side its own code, the
// race of codes gives both the same one.
qint64 ibgeDoNome(int i, int lado) { return 4000000 + 2 * qint64(i) + lado; }
// Example: race 7 gives 4000014 for side 0 and 4000015 for side 1, while ibgeDaCorrida(7) is
// 6000007 for both sides.
qint64 ibgeDaCorrida(int i) { return 6000000 + qint64(i); }

} // namespace

// The values one side of race 'i' saves.
QVariantMap Valores(Tipo t, int i, int lado)
{
    // Race 7, side 1 gives the suffix "7 B". The suffix only goes into fields that are not the
    // raced value, which keeps the two sides apart there.
    const QString sufixo = QStringLiteral("%1 %2").arg(i).arg(lado == 0 ? QLatin1Char('A') : QLatin1Char('B'));
    switch (t) {
    case Tipo::Cnpj:
        return {{QStringLiteral("CliNome"), QStringLiteral("EMPRESA CORRIDA ") + sufixo},
                {QStringLiteral("CliCNPJ"), cnpj(i)},
                {QStringLiteral("CliEndCodCidade"), 1},
                {QStringLiteral("CliEndCobCodCidade"), 1},
                {QStringLiteral("CliOptanteSN"), QStringLiteral("N")}};
    case Tipo::Cpf:
        return {{QStringLiteral("CliNome"), QStringLiteral("PACIENTE CORRIDA ") + sufixo},
                {QStringLiteral("ClieCPF"), cpf(i)},
                {QStringLiteral("CliEndCodCidade"), 1},
                {QStringLiteral("CliEndCobCodCidade"), 1}};
    // Here the raced value is the name with UF, identical on both sides, while each side keeps its
    // own IBGE code so only the name check can clash. IBGECodUF is the code divided by 100000,
    // e.g. 4000014 / 100000 = 40.
    case Tipo::CidadeNome:
        return {{QStringLiteral("Nome"), QStringLiteral("CORRIDA %1").arg(i)},
                {QStringLiteral("UF"), QStringLiteral("SP")},
                {QStringLiteral("IBGECodCidade"), ibgeDoNome(i, lado)},
                {QStringLiteral("IBGECodUF"), ibgeDoNome(i, lado) / 100000}};
    // The mirror case: both sides share one IBGE code, and the suffix keeps their names apart.
    case Tipo::CidadeIbge:
        return {{QStringLiteral("Nome"), QStringLiteral("CORRIDA IBGE ") + sufixo},
                {QStringLiteral("UF"), QStringLiteral("SP")},
                {QStringLiteral("IBGECodCidade"), ibgeDaCorrida(i)},
                {QStringLiteral("IBGECodUF"), ibgeDaCorrida(i) / 100000}};
    case Tipo::Usuario:
        return {{QStringLiteral("Nick"), QStringLiteral("CORRIDA%1").arg(i)},
                {QStringLiteral("Nome"), QStringLiteral("USUARIO CORRIDA ") + sufixo},
                {QStringLiteral("Cargo"), 1}};
    }
    // Reached only for a value outside the enum; an empty map sets no field on the record.
    return {};
}

// The rows that hold the value raced in race 'i'.
QString SqlContagem(Tipo t, int i)
{
    // The literals must match what Valores stores: the generated digits, the name "CORRIDA i" with
    // UF SP, the shared IBGE code and the nick. Because the comparison uses upper(Nome), a row
    // whose name differs only in case is also counted.
    switch (t) {
    case Tipo::Cnpj:
        return QStringLiteral("select count(*) from Clientes where CliCNPJ = '%1'").arg(cnpj(i));
    case Tipo::Cpf:
        return QStringLiteral("select count(*) from Clientes where ClieCPF = '%1'").arg(cpf(i));
    case Tipo::CidadeNome:
        return QStringLiteral("select count(*) from Cidades where upper(Nome) = 'CORRIDA %1' and upper(UF) = 'SP'").arg(i);
    case Tipo::CidadeIbge:
        return QStringLiteral("select count(*) from Cidades where IBGECodCidade = %1").arg(ibgeDaCorrida(i));
    case Tipo::Usuario:
        return QStringLiteral("select count(*) from Usuarios where Nick = 'CORRIDA%1'").arg(i);
    }
    return {};
}

DefinicaoCadastro Definicao(Tipo t, const QSqlDatabase &db)
{
    switch (t) {
    case Tipo::Cnpj:
        return TFormEmpresas::Definicao(db);
    case Tipo::Cpf:
        return TFormPacientes::Definicao(db);
    case Tipo::CidadeNome:
    case Tipo::CidadeIbge:
        // Both city races save through the same city definition; only their values differ.
        return Cidades::Definicao();
    case Tipo::Usuario:
        return TFormUsuarios::Definicao();
    }
    return {};
}

namespace {

// Records what a workstation would have shown; every question is answered "yes".
class Anotador : public Mensageiro
{
public:
    // Line breaks become spaces because the driver reads each answer as exactly one line. The text
    // is kept for the next "falhou" or "recusado" reply.
    bool Mostra(Tipo, const QString &, const QString &texto) override
    {
        ultima = texto;
        ultima.replace(QuebraLinha(), QStringLiteral(" "));
        return true;
    }
    QString ultima;
};

// Flushed by endl so the driver's waitForReadyRead sees each answer at once, rather than when the
// buffer fills.
void responde(const QString &linha)
{
    std::cout << linha.toStdString() << std::endl;
}

} // namespace

QList<Tipo> Tipos() { return {Tipo::Cnpj, Tipo::Cpf, Tipo::CidadeNome, Tipo::CidadeIbge, Tipo::Usuario}; }

QString NomeTipo(Tipo t)
{
    switch (t) {
    case Tipo::Cnpj: return QStringLiteral("CNPJ");
    case Tipo::Cpf: return QStringLiteral("CPF");
    case Tipo::CidadeNome: return QStringLiteral("cidade (nome)");
    case Tipo::CidadeIbge: return QStringLiteral("cidade (IBGE)");
    case Tipo::Usuario: return QStringLiteral("usuário");
    }
    return {};
}

QString MensagemDuplicado(Tipo t)
{
    switch (t) {
    case Tipo::Cnpj: return QStringLiteral("CNPJ já cadastrado !");
    case Tipo::Cpf: return QStringLiteral("CPF já cadastrado !");
    case Tipo::CidadeNome: return QStringLiteral("Cidade Já Cadastrada !");
    case Tipo::CidadeIbge: return QStringLiteral("Código IBGE da cidade já cadastrado.");
    case Tipo::Usuario: return QStringLiteral("Usuário já cadastrado !");
    }
    return {};
}

QStringList Destino::Argumentos() const
{
    // SQLite needs only the file. The order of this list is the order DeArgumentos reads back.
    if (motor == Motor::SQLite)
        return {QStringLiteral("SQLite"), banco};
    return {QStringLiteral("PostgreSQL"), banco, servidor, QString::number(porta), usuario};
}

Destino Destino::DeArgumentos(const QStringList &a)
{
    // QStringList::value returns an empty string past the end. A SQLite list therefore leaves
    // servidor and usuario empty and porta 0.
    Destino d;
    MotorDoProvedor(a.value(0), d.motor);
    d.banco = a.value(1);
    d.servidor = a.value(2);
    d.porta = a.value(3).toInt();
    d.usuario = a.value(4);
    return d;
}

QSqlDatabase Destino::Abre(const QString &nome) const
{
    QSqlDatabase db;
    if (motor == Motor::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(banco);
        // Each writer waits up to 30000 ms for a lock held by the other workstation instead of
        // failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        db.setHostName(servidor);
        db.setPort(porta);
        db.setUserName(usuario);
        db.setPassword(qEnvironmentVariable("PGPASSWORD"));
        db.setDatabaseName(banco);
    }
    // Any failing step closes the handle but leaves it registered under 'nome', so the caller
    // still has to call removeDatabase. Estacao reads the outcome from isOpen.
    if (!db.open() || !Dialeto::Para(db).PreparaConexao(db) || !RegistraFuncoesBanco(db))
        db.close();
    return db;
}

int Estacao(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    // The destination is whatever follows ArgumentoEstacao, in the order Argumentos wrote it.
    const int inicio = int(argumentos.indexOf(QLatin1String(ArgumentoEstacao)));
    const Destino destino = Destino::DeArgumentos(argumentos.mid(inicio + 1));
    int saida = 0;
    {
        // The enclosing block makes db and the records go away before removeDatabase at the end,
        // which must find no live handle to "estacao".
        QSqlDatabase db = destino.Abre(QStringLiteral("estacao"));
        if (!db.isOpen()) {
            responde(QStringLiteral("falhou a conexão: ") + db.lastError().text());
            // Exit code 2 tells the driver that the connection failed; the reason has already gone
            // out as an answer line.
            return 2;
        }
        Anotador anotador;
        // Installed before any record is built, so every message a screen check shows lands in
        // anotador.ultima. It is uninstalled before anotador leaves scope.
        InstalaMensageiro(&anotador);
        Sessao::SessaoCodUsuario = 1;
        Sessao::SessaoLoja = 1;
        // Holds one record per kind, built on the first "prepara" of that kind and reused by the
        // later races.
        std::map<Tipo, std::unique_ptr<RegistroEditavel>> registros;
        RegistroEditavel *atual = nullptr;
        std::string linha;
        while (std::getline(std::cin, linha)) {
            // Commands are space-separated words. A missing word reads as empty, so a missing
            // number becomes 0.
            const QStringList c = QString::fromStdString(linha).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString comando = c.value(0);
            if (comando == QLatin1String("fim"))
                break;
            // Cleared for each command so that a reply never carries the previous command's
            // message.
            anotador.ultima.clear();
            if (comando == QLatin1String("prepara")) {
                // "prepara <tipo> <corrida> <lado>": a new record with the race's values
                const Tipo t = Tipo(c.value(1).toInt());
                auto &r = registros[t];
                if (!r) {
                    // the barrier: once the screen's own checks have passed, the save
                    // waits until the other workstation's have passed too
                    DefinicaoCadastro d = Definicao(t, db);
                    // The original check is copied into the wrapper. The wrapper then replaces
                    // d.validaGravacao, so reading that member through a reference would call the
                    // wrapper itself.
                    const auto confere = d.validaGravacao;
                    d.validaGravacao = [confere](RegistroEditavel &registro) {
                        if (confere && !confere(registro))
                            return false;
                        responde(QStringLiteral("conferido"));
                        std::string segue;
                        // This read happens inside Gravar, between "grava" and the driver's next
                        // command. Anything but the line "segue", or the end of input, refuses the
                        // save.
                        return bool(std::getline(std::cin, segue)) && segue == "segue";
                    };
                    r = std::make_unique<RegistroEditavel>(d, db);
                }
                atual = r.get();
                // A record left in edit by a refused save is discarded before the new inclusion
                // starts.
                if (atual->EstadoEdicao() != RegistroEditavel::Navegando)
                    atual->Descartar();
                // On failure no "pronto" is sent, and Corre treats any other answer as fatal.
                if (!atual->Incluir()) {
                    responde(QStringLiteral("falhou ") + anotador.ultima);
                    continue;
                }
                // The values are set only after Incluir, so they land in the new record.
                const QVariantMap v = Valores(t, c.value(2).toInt(), c.value(3).toInt());
                for (auto it = v.cbegin(); it != v.cend(); ++it)
                    atual->DefineValor(it.key(), it.value());
                responde(QStringLiteral("pronto"));
            } else if (comando == QLatin1String("grava") && atual) {
                // Gravar runs the wrapped check, so this call blocks until "segue" arrives. The
                // reply is the stored code or the last message shown.
                if (atual->Gravar())
                    responde(QStringLiteral("gravado %1").arg(atual->Codigo()));
                else
                    responde(QStringLiteral("recusado ")
                             + (anotador.ultima.isEmpty() ? QStringLiteral("(sem mensagem)") : anotador.ultima));
            } else {
                responde(QStringLiteral("falhou comando desconhecido: ") + comando);
                // An unknown command does not stop the loop; it only sets the exit code to 3.
                saida = 3;
            }
        }
        // The records are destroyed while their connection is still open and the messenger is
        // still installed.
        registros.clear();
        InstalaMensageiro(nullptr);
        db.close();
    }
    // Runs after the block, when no QSqlDatabase copy of "estacao" remains.
    QSqlDatabase::removeDatabase(QStringLiteral("estacao"));
    return saida;
}

namespace {

// One workstation process, driven line by line.
class Conduzida
{
public:
    bool Inicia(const QString &programa, const Destino &destino, QString *erro)
    {
        // Standard error is kept apart so diagnostics never mix with answer lines; Erros reads it
        // when a run fails.
        processo.setProcessChannelMode(QProcess::SeparateChannels);
        processo.setReadChannel(QProcess::StandardOutput);
        processo.start(programa, QStringList{QLatin1String(ArgumentoEstacao)} + destino.Argumentos());
        if (processo.waitForStarted(30000))
            return true;
        if (erro)
            *erro = QStringLiteral("a estação não iniciou: ") + processo.errorString();
        return false;
    }
    void Envia(const QString &comando) { processo.write((comando + QLatin1Char('\n')).toUtf8()); }
    // The next answer; empty when none came.
    QString Resposta()
    {
        // Waits up to 120 s for each chunk until a whole line is buffered; a partial line keeps
        // the loop waiting.
        while (!processo.canReadLine())
            if (!processo.waitForReadyRead(120000))
                return QString();
        // Trimmed so the line ending never reaches the exact comparisons in Corre and grava.
        return QString::fromUtf8(processo.readLine()).trimmed();
    }
    void Encerra()
    {
        Envia(QStringLiteral("fim"));
        // Closing the input ends the workstation's getline loop even if "fim" is never read. kill
        // is the fallback after 30 s, and the last wait reaps the killed process.
        processo.closeWriteChannel();
        if (!processo.waitForFinished(30000))
            processo.kill();
        processo.waitForFinished(5000);
    }
    QByteArray Erros() { return processo.readAllStandardError(); }

private:
    QProcess processo;
};

} // namespace

namespace {

// The saves of 'quais', let go together: each passes the screen's own checks, and once
// every one has, all of them go on into the save's unit at once. Their answers, in order.
QStringList grava(const QList<Conduzida *> &quais)
{
    QStringList respostas;
    // Every "grava" goes out before any answer is read, so the saves run side by side.
    for (Conduzida *e : quais)
        e->Envia(QStringLiteral("grava"));
    QList<int> conferidas;
    // The first answers are read in order. A side refused by its own checks answers "recusado" at
    // once and keeps that answer.
    for (int i = 0; i < quais.size(); ++i) {
        const QString r = quais.at(i)->Resposta();
        respostas << r;
        if (r == QLatin1String("conferido"))
            conferidas << i;
    }
    // "segue" goes out only after every first answer has arrived. The second answers then replace
    // the "conferido" entries at the same index, e.g. ["gravado 12", "recusado CNPJ já cadastrado
    // !"].
    for (int i : std::as_const(conferidas))
        quais.at(i)->Envia(QStringLiteral("segue"));
    for (int i : std::as_const(conferidas))
        respostas[i] = quais.at(i)->Resposta();
    return respostas;
}

} // namespace

bool Corre(const QString &programa, const Destino &destino, const QSqlDatabase &db, int primeira, int corridas,
           QMap<Tipo, Placar> &placares, QString *erro)
{
    // Each workstation holds its own connection; both are started before any race.
    Conduzida estacoes[2];
    for (Conduzida &e : estacoes)
        if (!e.Inicia(programa, destino, erro))
            return false;
    // Every fatal path goes through here. The message gets both stations' standard error appended,
    // and both stations are ended so that neither is left waiting.
    auto falha = [&](const QString &texto) {
        if (erro)
            *erro = texto + QStringLiteral(" | ") + QString::fromUtf8(estacoes[0].Erros() + estacoes[1].Erros());
        for (Conduzida &e : estacoes)
            e.Encerra();
        return false;
    };
    for (const Tipo t : Tipos()) {
        Placar &p = placares[t];
        const QString duplicado = MensagemDuplicado(t);
        // Races run from primeira to primeira + corridas − 1; for example, 10 and 3 give 10, 11
        // and 12. Each number yields fresh raced values, because those values derive from it.
        for (int i = primeira; i < primeira + corridas; ++i) {
            // Each side is sent its lado, which picks the name suffix and, for city names, the
            // IBGE code.
            for (int lado = 0; lado < 2; ++lado)
                estacoes[lado].Envia(QStringLiteral("prepara %1 %2 %3").arg(int(t)).arg(i).arg(lado));
            for (Conduzida &e : estacoes) {
                const QString r = e.Resposta();
                if (r != QLatin1String("pronto"))
                    return falha(NomeTipo(t) + QStringLiteral(": a estação não preparou o registro: ") + r);
            }
            const QStringList respostas = grava({&estacoes[0], &estacoes[1]});
            for (int lado = 0; lado < 2; ++lado) {
                QString r = respostas.at(lado);
                // a refusal for another reason (the database busy, ...) is tried again
                for (int tentativa = 0; r.startsWith(QLatin1String("recusado ")) && r.mid(9) != duplicado && tentativa < 3;
                     ++tentativa) {
                    ++p.repeticoes;
                    r = grava({&estacoes[lado]}).value(0);
                }
                // After at most three retries the answer lands in exactly one counter. An empty
                // answer (a timeout) or any other text ends the run.
                if (r.startsWith(QLatin1String("gravado ")))
                    ++p.gravados;
                else if (r == QLatin1String("recusado ") + duplicado)
                    ++p.duplicados;
                else if (r.startsWith(QLatin1String("recusado "))) {
                    ++p.recusas;
                    p.outras << r.mid(9);
                } else
                    return falha(NomeTipo(t) + QStringLiteral(": resposta inesperada: ") + r);
            }
            bool ok = false;
            // Counted through the caller's own connection, outside both workstations.
            const int linhas = RetornaSql(SqlContagem(t, i), {.db = db, .ok = &ok}).toInt();
            if (!ok)
                return falha(QStringLiteral("a contagem das linhas falhou"));
            // Counts rows beyond one: 2 rows add 1, 1 row adds 0, and 0 rows (both sides refused)
            // also add 0.
            p.linhasAMais += qMax(0, linhas - 1);
            ++p.corridas;
        }
    }
    for (Conduzida &e : estacoes)
        e.Encerra();
    return true;
}

} // namespace Corrida
