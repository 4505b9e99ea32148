"""The host keys that type a character on a JIS (106/109) keyboard, by KeyboardEvent.code: the
page's tests type the drill's answers with them, as a person at a JIS keyboard would. The kana
are those of the kana lock, in the places the JIS keyboard shares with the PC-98."""

# Each row: the codes of its keys, the characters without SHIFT and with it, the kana without
# SHIFT and with it (a space: none).
ROWS = [
    (["Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9", "Digit0",
      "Minus", "Equal", "IntlYen"], "1234567890-^\\", "!\"#$%&'() =`|", "ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍｰ", "  ｧｩｪｫｬｭｮｦ   "),
    (["KeyQ", "KeyW", "KeyE", "KeyR", "KeyT", "KeyY", "KeyU", "KeyI", "KeyO", "KeyP", "BracketLeft", "BracketRight"],
     "qwertyuiop@[", "QWERTYUIOP~{", "ﾀﾃｲｽｶﾝﾅﾆﾗｾﾞﾟ", "  ｨ        ｢"),
    (["KeyA", "KeyS", "KeyD", "KeyF", "KeyG", "KeyH", "KeyJ", "KeyK", "KeyL", "Semicolon", "Quote", "Backslash"],
     "asdfghjkl;:]", "ASDFGHJKL+*}", "ﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑ", "           ｣"),
    (["KeyZ", "KeyX", "KeyC", "KeyV", "KeyB", "KeyN", "KeyM", "Comma", "Period", "Slash", "IntlRo"],
     "zxcvbnm,./ ", "ZXCVBNM<>?_", "ﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ", "ｯ      ､｡･ "),
]

SPECIAL = {" ": "Space", "\r": "Enter", "\b": "Backspace", "\t": "Tab"}


def key_for(character):
    """(code, shifted) of the key that types the character without the kana lock, or None."""
    if character in SPECIAL:
        return SPECIAL[character], False
    for codes, plain, shifted, _, _ in ROWS:
        for i, code in enumerate(codes):
            if plain[i] == character and character != " ":
                return code, False
            if shifted[i] == character and character != " ":
                return code, True
    return None


def kana_key_for(character):
    """(code, shifted) of the key that types a half-width kana with the kana lock on, or None."""
    for codes, _, _, plain, shifted in ROWS:
        for i, code in enumerate(codes):
            if plain[i] == character:
                return code, False
            if shifted[i] == character and character != " ":
                return code, True
    return None
