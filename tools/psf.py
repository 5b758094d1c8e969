import gzip,struct,sys
def load(path):
    d=gzip.open(path).read()
    if d[:2]==b'\x36\x04':
        mode,h=d[2],d[3]; n=512 if mode&1 else 256
        glyphs=[d[4+i*h:4+(i+1)*h] for i in range(n)]
        tab={}; p=4+n*h
        if mode&2:
            for i in range(n):
                while True:
                    u,=struct.unpack('<H',d[p:p+2]); p+=2
                    if u==0xFFFF: break
                    if u==0xFFFE: continue
                    tab.setdefault(u,i)
        return h,8,glyphs,tab
    magic,ver,hs,flags,n,cb,h,w=struct.unpack('<8I',d[:32])
    glyphs=[d[hs+i*cb:hs+(i+1)*cb] for i in range(n)]
    tab={}; p=hs+n*cb
    if flags&1:
        for i in range(n):
            while True:
                b=d[p]
                if b==0xFF: p+=1; break
                if b==0xFE: p+=1; continue
                # utf8 decode one char
                l=1 if b<0x80 else 2 if b<0xE0 else 3 if b<0xF0 else 4
                tab.setdefault(ord(d[p:p+l].decode('utf8')),i); p+=l
    return h,w,glyphs,tab
