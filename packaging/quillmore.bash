# bash completion for quillmore: libraries (.drg) and reports (.rep).
_quillmore()
{
    local cur prev words cword
    _init_completion || return
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        return
    fi
    _filedir '@(drg|rep)'
} &&
    complete -F _quillmore quillmore
