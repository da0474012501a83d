#!/usr/bin/env python3
"""An HTTP proxy for the synchronisation tests: passes every request on to the server behind it
and notes each one ("METHOD path If-Match" per line in requests.log), answers the requests of
one method with a status of its own while the file "refuse" says "METHOD STATUS", and while
"change-before-delete" (or "change-before-put") holds "old<TAB>new" changes a card on the
server just before a DELETE (a PUT) of it passes on, as another client would.

Arguments: the port to listen on, the server's port, the folder of the files above."""
import http.client
import http.server
import os
import socketserver
import sys

port, server_port, folder = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
HOP_BY_HOP = ('host', 'connection', 'content-length', 'transfer-encoding', 'keep-alive')


def setting(name):
    try:
        with open(os.path.join(folder, name), encoding='utf-8') as f:
            return f.read().rstrip('\n')
    except FileNotFoundError:
        return ''


def on_server(method, path, body, headers):
    connection = http.client.HTTPConnection('127.0.0.1', server_port, timeout=30)
    connection.request(method, path, body=body, headers=headers)
    answer = connection.getresponse()
    data = answer.read()
    connection.close()
    return answer, data


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def any_method(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length else None
        with open(os.path.join(folder, 'requests.log'), 'a', encoding='utf-8') as log:
            log.write('%s %s %s\n' % (self.command, self.path, self.headers.get('If-Match', '')))
        refused = setting('refuse').split()
        if len(refused) == 2 and refused[0] == self.command:
            return self.answer(int(refused[1]), b'', [])
        change = setting('change-before-' + self.command.lower())
        if self.command in ('DELETE', 'PUT') and '\t' in change:
            old, new = change.split('\t', 1)
            login = {'Authorization': self.headers.get('Authorization', '')}
            found, card = on_server('GET', self.path, None, login)
            changed = card.decode('utf-8').replace(old, new).encode('utf-8')
            if found.status == 200 and changed != card:
                on_server('PUT', self.path, changed,
                          dict(login, **{'Content-Type': 'text/vcard; charset=utf-8'}))
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        answer, data = on_server(self.command, self.path, body, headers)
        self.answer(answer.status, data,
                    [(k, v) for k, v in answer.getheaders() if k.lower() not in HOP_BY_HOP])

    def answer(self, status, data, headers):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(data)

    do_GET = do_HEAD = do_PUT = do_DELETE = do_POST = any_method
    do_OPTIONS = do_PROPFIND = do_PROPPATCH = do_REPORT = do_MKCOL = any_method


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


Server(('127.0.0.1', port), Handler).serve_forever()
