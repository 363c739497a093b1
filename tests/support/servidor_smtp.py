#!/usr/bin/python3
"""A real SMTP server for the e-mail tests (aiosmtpd on 127.0.0.1).

Every message received is written to the folder given, as <n>.eml (the bytes of the
DATA) and <n>.json: the envelope, whether the session ran under TLS, the user that
logged in, and the message as Python's own e-mail parser reads it (headers decoded and
as written, text of the text part, each attachment's name and bytes in base64).

    servidor_smtp.py --pasta DIR [--starttls CERT KEY] [--ssl CERT KEY]
                     [--auth USER PASSWORD] [--recusa-rcpt ADDRESS]

Prints "PRONTO <port>" once it listens, then runs until its standard input closes
or it is terminated.
"""
import argparse
import base64
import email
import email.policy
import json
import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def porta_livre():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p


class Recebedor:
    def __init__(self, pasta, recusa):
        self.pasta = pasta
        self.recusa = recusa
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.recusa and address.lower() == self.recusa.lower():
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(self.pasta, str(self.n))
        dados = envelope.original_content or envelope.content
        if isinstance(dados, str):
            dados = dados.encode("utf-8")
        with open(base + ".eml", "wb") as f:
            f.write(dados)
        msg = email.message_from_bytes(dados, policy=email.policy.default)
        texto = ""
        anexos = []
        for parte in msg.walk():
            if parte.is_multipart():
                continue
            nome = parte.get_filename()
            if nome:
                anexos.append({"nome": nome, "conteudo": base64.b64encode(parte.get_payload(decode=True)).decode()})
            elif parte.get_content_type() == "text/plain":
                texto = parte.get_content()
        tls = server.transport is not None and server.transport.get_extra_info("ssl_object") is not None
        login = None
        if session.authenticated and isinstance(session.auth_data, LoginPassword):
            login = session.auth_data.login.decode()
        registro = {
            "mail_from": envelope.mail_from,
            "mail_options": envelope.mail_options,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": tls,
            "login": login,
            "cabecalhos": [[k, str(v)] for k, v in msg.items()],
            "brutos": [[k, str(v)] for k, v in email.message_from_bytes(dados).items()],
            "multipart": msg.get_content_type(),
            "texto": texto,
            "anexos": anexos,
        }
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(registro, f, ensure_ascii=False)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 Message accepted for delivery"


def contexto(cert, chave):
    c = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    c.load_cert_chain(cert, chave)
    return c


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--pasta", required=True)
    a.add_argument("--starttls", nargs=2)
    a.add_argument("--ssl", nargs=2)
    a.add_argument("--auth", nargs=2)
    a.add_argument("--recusa-rcpt")
    o = a.parse_args()

    opcoes = {}
    if o.starttls:
        opcoes["tls_context"] = contexto(*o.starttls)
    if o.auth:
        usuario, senha = o.auth[0].encode(), o.auth[1].encode()

        def autentica(server, session, envelope, mechanism, auth_data):
            ok = isinstance(auth_data, LoginPassword) and auth_data.login == usuario and auth_data.password == senha
            return AuthResult(success=ok, handled=False, auth_data=auth_data)

        opcoes["authenticator"] = autentica
        opcoes["auth_required"] = True
        opcoes["auth_require_tls"] = False
    porta = porta_livre()
    c = Controller(Recebedor(o.pasta, o.recusa_rcpt), hostname="127.0.0.1", port=porta,
                   ssl_context=contexto(*o.ssl) if o.ssl else None, **opcoes)
    c.start()
    print("PRONTO", porta, flush=True)
    fim = threading.Event()
    signal.signal(signal.SIGTERM, lambda *x: fim.set())
    threading.Thread(target=lambda: (sys.stdin.read(), fim.set()), daemon=True).start()
    fim.wait()
    c.stop()


if __name__ == "__main__":
    main()
