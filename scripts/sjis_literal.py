#!/usr/bin/env python3
# Prints a C string literal holding the Shift-JIS (code page 932) bytes of a
# UTF-8 text, every non-ASCII byte escaped, for the program's fixed texts.
# Usage: scripts/sjis_literal.py "テキスト"
import sys,subprocess
t=sys.argv[1]
b=subprocess.run(['iconv','-f','UTF-8','-t','CP932'],input=t.encode(),capture_output=True,check=True).stdout
out='';prev=False
for c in b:
    ch=chr(c)
    if 32<=c<127 and ch not in '\\"':
        if prev and ch in '0123456789abcdefABCDEF': out+='" "'
        out+=ch;prev=False
    elif ch=='\\': out+='\\\\';prev=False
    elif ch=='"': out+='\\"';prev=False
    elif ch=='\n': out+='\\n';prev=False
    else: out+='\\x%02x'%c;prev=True
print('"'+out+'"')
